#include "core/private_log_file.h"

#include <sys/stat.h>

#include <fstream>
#include <string>

#include <boost/iostreams/device/file_descriptor.hpp>
#include <boost/iostreams/stream.hpp>
#include <boost/make_shared.hpp>

#include "core/trusted_path.h"

namespace quillmark {

namespace {

using descriptor_stream = boost::iostreams::stream<boost::iostreams::file_descriptor_sink>;

// "<stem>-<random><extension>": a name another user cannot have guessed ahead.
boost::filesystem::path freshName(const boost::filesystem::path& path) {
    return path.parent_path() / (path.stem().string() + "-" + unguessable_suffix() + path.extension().string());
}

// The user's own file `name` in `folder` to append to, made 0600 when
// missing; one found open to others is not the program's to narrow.
unique_fd openPrivate(int folder, const std::string& name, std::error_code& error) {
    unique_fd file = open_own_file_for_append(folder, name, 0600, error);
    struct stat info;
    if (file.valid() && (::fstat(file.get(), &info) != 0 || (info.st_mode & 077) != 0)) {
        error = std::make_error_code(std::errc::operation_not_permitted);
        return unique_fd();
    }
    return file;
}

}  // namespace

PrivateLogFile open_private_log_file(const boost::filesystem::path& path) {
    PrivateLogFile log{path, nullptr, {}};
    std::error_code error;
    const unique_fd folder = open_trusted_folder(path.parent_path(), error);
    unique_fd file;
    if (folder.valid()) {
        file = openPrivate(folder.get(), path.filename().string(), error);
        // Whatever stands at the name and cannot be appended to (a link, a pipe,
        // a file or folder of someone else's, a file others may read) is left
        // as it is; the log goes beside it.
        for (int attempt = 0; !file.valid() && attempt < 4; ++attempt) {
            log.path = freshName(path);
            file = openPrivate(folder.get(), log.path.filename().string(), error);
        }
    }
    if (!file.valid()) {
        log.error = error;
        log.stream = boost::make_shared<std::ofstream>();
        log.stream->setstate(std::ios::badbit);
        return log;
    }
    log.stream = boost::make_shared<descriptor_stream>(file.release(), boost::iostreams::close_handle);
    return log;
}

}  // namespace quillmark
