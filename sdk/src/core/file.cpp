/*
 * Files are opened by UTF-8 path after making sure the parent folder exists. The folder is created
 * with create_directories if needed, and any failure is logged as a warning through Log2. The FILE
 * is wrapped in a shared_ptr whose deleter closes it. The wide-string overloads only convert to
 * UTF-8 and forward. The read and write helpers work on a FILE that is already open and treat null
 * as nothing to read or as a failed write.
 */
#include "core/file.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>

#include "core/encoding.h"
#include "core/filesystem.h"
#include "core/log2.h"

namespace quillmark {

namespace {

void log_folder_failure(const std::string& path, const std::string& reason) {
    Log2::write_impl(boost::log::trivial::warning,
                     boost::format("Cannot create directories: %1%. Error: %2%") % path % reason);
}

}  // namespace

void fclose__::operator()(FILE* file) const {
    if (file)
        std::fclose(file);
}

boost::shared_ptr<FILE> dt_fopen(const std::string& path, const std::string& mode) {
    try {
        // The narrow path is UTF-8 already, the native encoding here.
        const boost::filesystem::path folder = boost::filesystem::absolute(path).parent_path();
        if (!utils::Filesystem::exists(folder)) {
            boost::system::error_code error;
            boost::filesystem::create_directories(folder, error);
            if (error) {
                log_folder_failure(path, error.message());
                return boost::shared_ptr<FILE>();
            }
        }
    } catch (...) {
        log_folder_failure(path, boost::current_exception_diagnostic_information());
        return boost::shared_ptr<FILE>();
    }
    // A failed fopen still gives a non-empty shared_ptr holding null; the deleter skips it.
    return boost::shared_ptr<FILE>(std::fopen(path.c_str(), mode.c_str()), fclose__());
}

boost::shared_ptr<FILE> dt_fopen(const std::wstring& path, const std::wstring& mode) {
    return dt_fopen(wstring_to_utf8(path), wstring_to_utf8(mode));
}

boost::shared_ptr<FILE> dt_fopen(const std::wstring& path, const std::string& mode) {
    return dt_fopen(wstring_to_utf8(path), mode);
}

std::vector<unsigned char> readWholeFile(FILE* file) {
    std::vector<unsigned char> bytes;
    if (!file)
        return bytes;
    unsigned char buffer[16384];
    while (!std::feof(file)) {
        const size_t count = std::fread(buffer, 1, sizeof buffer, file);
        bytes.insert(bytes.end(), buffer, buffer + count);
        // A read error would otherwise leave the loop spinning short of the end.
        if (count == 0 || std::ferror(file))
            break;
    }
    return bytes;
}

bool writeFile(const std::vector<unsigned char>& data, FILE* file) {
    if (!file)
        return false;
    if (data.empty())
        return true;
    // The whole buffer is one item of data.size() bytes, so the count is 1 only if every byte was
    // written.
    return std::fwrite(data.data(), data.size(), 1, file) == 1;
}

}  // namespace quillmark
