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

}  // namespace

PrivateLogFile open_private_log_file(const boost::filesystem::path& path) {
    PrivateLogFile log{path, nullptr, {}};
    std::error_code error;
    const unique_fd folder = open_trusted_folder(path.parent_path(), error);
    unique_fd file;
    if (folder.valid()) {
        file = open_own_file_for_append(folder.get(), path.filename().string(), 0600, error);
        // Whatever stands at the name and cannot be appended to (a link, a pipe,
        // a file or folder of someone else's) is left; the log goes beside it.
        for (int attempt = 0; !file.valid() && attempt < 4; ++attempt) {
            log.path = freshName(path);
            file = open_own_file_for_append(folder.get(), log.path.filename().string(), 0600, error);
        }
    }
    if (!file.valid()) {
        log.error = error;
        log.stream = boost::make_shared<std::ofstream>();
        log.stream->setstate(std::ios::badbit);
        return log;
    }
    struct stat info;
    if (::fstat(file.get(), &info) == 0 && (info.st_mode & 077) != 0)
        ::fchmod(file.get(), 0600);
    log.stream = boost::make_shared<descriptor_stream>(file.release(), boost::iostreams::close_handle);
    return log;
}

}  // namespace quillmark
