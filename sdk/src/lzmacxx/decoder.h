#pragma once
// Unpacks a 7z archive below a destination folder.

#include <cstdint>
#include <string>

namespace quillmark::lzmacxx {

class DecodeDelegate;

class Decoder {
public:
    // Upper bound of the bytes all entries of one archive may unpack to.
    static constexpr std::uint64_t kDefaultMaxUnpackedSize = std::uint64_t{4} << 30;

    // Both paths are UTF-8. Returns 0 on success, 1 when interrupted, 2 when the
    // archive or an entry cannot be read, an entry's name is refused (climbing,
    // absolute, 1,024 bytes or more) or the archive declares or unpacks to more than
    // `maxUnpackedSize` bytes, 3 when a folder or file cannot be written, 4 when out
    // of memory, 5 on a file-system failure around links or paths: a link leading
    // out of `destinationDir` or a write that would pass through a link. Results 2
    // to 5 come after exactly one decodeErrorMessage.
    static int start(DecodeDelegate& delegate, const std::string& archivePath,
                     const std::string& destinationDir,
                     std::uint64_t maxUnpackedSize = kDefaultMaxUnpackedSize);
};

}  // namespace quillmark::lzmacxx
