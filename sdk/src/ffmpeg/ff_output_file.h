#pragma once
// Opens an output file for FFmpeg to write so that a name swapped for a link,
// or for another user's or a linked file, between the caller's check and the
// open is never written through.

#include <string>

struct AVIOContext;

namespace quillmark {
namespace media {

// Opens `path` into `*pb` for writing, emptied. The file is made when missing;
// a link at `path` is not followed, and an existing file is taken only when it
// is a regular file of this user with no other name, or a device. With a
// `reserved` identity (reserved_output.h) the file must exist and be that very
// file. FFmpeg opens the very file that was checked, through its descriptor.
// Returns avio_open2's result, or a negative AVERROR when the file is refused
// or cannot be opened.
int open_output_file(AVIOContext** pb, const std::string& path, const std::string& reserved = std::string());

}  // namespace media
}  // namespace quillmark
