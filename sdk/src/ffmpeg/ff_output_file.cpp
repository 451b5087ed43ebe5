#include "ffmpeg/ff_output_file.h"

#include "media/reserved_output.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quillmark {
namespace media {

int open_output_file(AVIOContext** pb, const std::string& path, const std::string& reserved) {
    // Not emptied yet: what is found may still be refused. A reserved file is
    // never made again: when it is gone, so is the job's output.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | (reserved.empty() ? O_CREAT : 0), 0666);
    if (fd < 0)
        return AVERROR(errno);
    // A reserved file is known by its identity alone: the caller made it, and
    // a file system may show it under another owner (a view under one owner,
    // CIFS, NFS without id mapping). Without one, a device (/dev/null,
    // /dev/full) cannot be planted by another user; a regular file can, or can
    // be a second name of one of this user's files, or one of them renamed
    // onto the name.
    struct stat info;
    const bool examined = ::fstat(fd, &info) == 0;
    const bool taken =
        examined && (reserved.empty() ? S_ISCHR(info.st_mode) || (S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                                                                  info.st_uid == ::geteuid())
                                      : S_ISREG(info.st_mode) && reserved_output_id(info) == reserved);
    if (!taken) {
        ::close(fd);
        return AVERROR(EPERM);
    }
    // The descriptor's own entry names the open file, whatever is at `path` now;
    // FFmpeg's file protocol opens it again, emptied, and keeps its own descriptor.
    const std::string url = "file:/proc/self/fd/" + std::to_string(fd);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avio_open2(pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &options);
    av_dict_free(&options);
    ::close(fd);
    return opened;
}

}  // namespace media
}  // namespace quillmark
