#pragma once
// The file functions minizip reads archives through.

struct zlib_filefunc64_def_s;

namespace quillmark::minizipcxx::detail {

// Fills minizip's 64-bit file-function table with ours; the opaque value is null.
void fillZipFileCallbacks(zlib_filefunc64_def_s& table);

}  // namespace quillmark::minizipcxx::detail
