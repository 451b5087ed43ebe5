#pragma once
// Unpacks a zip archive (stored and deflated entries) below a destination folder.

#include <cstdint>
#include <string>

namespace quillmark::minizipcxx {

class UnzipDelegate;

class Unzip {
public:
    // Upper bound of the bytes all entries of one archive may unpack to.
    static constexpr std::uint64_t kDefaultMaxUnpackedSize = std::uint64_t{4} << 30;

    // Both paths are UTF-8. Returns 0 on success, 1 when an exception escaped an
    // entry, 2 when the archive or an entry cannot be read (a checksum mismatch, a
    // refused entry, or more than `maxUnpackedSize` bytes in all included), 3 when a
    // folder or file cannot be created, 4 when the archive cannot be opened (no
    // message), 5 when interrupted, 6 when a file cannot be written. Results 1, 2, 3
    // and 6 come after one unzipErrorMessage.
    static int start(UnzipDelegate& delegate, const std::string& archivePath,
                     const std::string& destinationDir,
                     std::uint64_t maxUnpackedSize = kDefaultMaxUnpackedSize);
};

}  // namespace quillmark::minizipcxx
