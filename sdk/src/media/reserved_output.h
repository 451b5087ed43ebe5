#pragma once
// A caller that makes the output file itself, new, before a conversion names
// that very file to it by device and inode in the conversion's parameters. The
// muxer then writes only into that file: another file put under the name since
// (renamed there by someone who may write to the folder) fails the job and is
// left as it is. The identity, not the owner, tells the file: some file systems
// show every file under one owner.

#include <sys/stat.h>

#include <string>

namespace quillmark {
namespace media {

// The parameter that carries the file's identity.
extern const char* const reserved_output_key;

// The identity of the open file `fd`, as the parameter's value; empty when the
// file cannot be examined.
std::string reserved_output_id(int fd);

// The identity of the file `info` describes, in the same form.
std::string reserved_output_id(const struct stat& info);

}  // namespace media
}  // namespace quillmark
