/*
 * Builds the "device:inode" text, such as "2049:131", that names a file in the reserved-output
 * parameter. It works from an open descriptor or from a stat result the caller already has.
 */
#include "media/reserved_output.h"

#include <sys/stat.h>

namespace quillmark {
namespace media {

const char* const reserved_output_key = "reserved-output";

std::string reserved_output_id(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return std::string();
    return reserved_output_id(info);
}

std::string reserved_output_id(const struct stat& info) {
    return std::to_string(static_cast<unsigned long long>(info.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(info.st_ino));
}

}  // namespace media
}  // namespace quillmark
