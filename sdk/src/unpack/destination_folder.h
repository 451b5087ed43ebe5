#pragma once
// The folder an archive unpacks into. Entries are reached from an open handle of
// the folder one component at a time and never through a symbolic link, so an
// archive cannot write outside it, not even through a link it made itself.

#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

namespace quillmark::unpack {

// Raised (as an error code) when a path would pass through a symbolic link.
std::error_code throughLinkError();

// A file opened for writing; closed when the object goes.
class OutputFile {
public:
    OutputFile() = default;
    explicit OutputFile(int fd) : fd_(fd) {}
    ~OutputFile();
    OutputFile(OutputFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Writes all `size` bytes; returns the count written, short on failure.
    std::size_t write(const void* data, std::size_t size);
    // Sets the permission bits, masked to at most 0755.
    std::error_code setMode(unsigned mode);
    // Closes the file, reporting a failed close.
    std::error_code close();

private:
    int fd_ = -1;
};

class DestinationFolder {
public:
    // `path` is UTF-8; it is created with missing ancestors when first needed.
    explicit DestinationFolder(std::string path);
    ~DestinationFolder();
    DestinationFolder(const DestinationFolder&) = delete;
    DestinationFolder& operator=(const DestinationFolder&) = delete;

    const std::string& path() const { return path_; }
    // The destination joined with `parts` by "/", for messages.
    std::string pathOf(const std::vector<std::string>& parts) const;

    // Creates the folder `parts` (relative to the destination) with every missing ancestor.
    std::error_code makeFolder(const std::vector<std::string>& parts);
    // Creates or truncates the file `parts`; its missing folders are created first.
    std::error_code createFile(const std::vector<std::string>& parts, OutputFile& file);
    // Puts a symbolic link at `parts`, replacing a file or link that is there.
    std::error_code makeLink(const std::vector<std::string>& parts, const std::string& target);

private:
    std::error_code openRoot();
    // Opens the folder that holds `parts`' last component, creating missing folders.
    std::error_code openParent(const std::vector<std::string>& parts, int& fd);
    // The same for a file or link, which cannot be the destination itself.
    std::error_code openEntryParent(const std::vector<std::string>& parts, int& fd);

    std::string path_;
    int rootFd_ = -1;
};

}  // namespace quillmark::unpack
