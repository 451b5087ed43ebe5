/*
 * Gives minizip stdio-backed file functions. qm_fopen returns a FILE*, which minizip passes back
 * as the stream to every other function; the opaque argument is unused throughout.
 */
#include "minizipcxx/detail/zip_file_callbacks.h"

#include <ioapi.h>

#include <cstdio>

namespace quillmark::minizipcxx::detail {

namespace {

FILE* fileOf(voidpf stream)
{
    return static_cast<FILE*>(stream);
}

voidpf ZCALLBACK qm_fopen(voidpf, const void* name, int mode)
{
    // Read-only mode opens with "rbe"; otherwise an existing file opens for update and a created
    // one is truncated. The "e" flag asks glibc for close-on-exec. Any other mode, or a null name,
    // gives null.
    const char* openMode = nullptr;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
        openMode = "rbe";
    else if (mode & ZLIB_FILEFUNC_MODE_EXISTING)
        openMode = "r+be";
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE)
        openMode = "wbe";
    if (!name || !openMode)
        return nullptr;
    return std::fopen(static_cast<const char*>(name), openMode);
}

uLong ZCALLBACK qm_fread(voidpf, voidpf stream, void* buffer, uLong size)
{
    return static_cast<uLong>(std::fread(buffer, 1, size, fileOf(stream)));
}

uLong ZCALLBACK qm_fwrite(voidpf, voidpf stream, const void* buffer, uLong size)
{
    return static_cast<uLong>(std::fwrite(buffer, 1, size, fileOf(stream)));
}

ZPOS64_T ZCALLBACK qm_tell64(voidpf, voidpf stream)
{
    // ftello and fseeko use off_t, so positions past 2 GiB work where off_t is 64 bits wide.
    return static_cast<ZPOS64_T>(::ftello(fileOf(stream)));
}

long ZCALLBACK qm_fseek64(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    int whence;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        whence = SEEK_SET;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        whence = SEEK_CUR;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        whence = SEEK_END;
        break;
    default:
        // An unknown origin fails like a failed seek.
        return -1;
    }
    return ::fseeko(fileOf(stream), static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

int ZCALLBACK qm_fclose(voidpf, voidpf stream)
{
    return std::fclose(fileOf(stream));
}

int ZCALLBACK qm_ferror(voidpf, voidpf stream)
{
    return std::ferror(fileOf(stream));
}

}  // namespace

void fillZipFileCallbacks(zlib_filefunc64_def_s& table)
{
    table.zopen64_file = qm_fopen;
    table.zread_file = qm_fread;
    table.zwrite_file = qm_fwrite;
    table.ztell64_file = qm_tell64;
    table.zseek64_file = qm_fseek64;
    table.zclose_file = qm_fclose;
    table.zerror_file = qm_ferror;
    // Unused by these functions.
    table.opaque = nullptr;
}

}  // namespace quillmark::minizipcxx::detail
