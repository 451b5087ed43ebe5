#pragma once
// One way through paths for the files and folders the program makes, writes,
// appends to, changes or removes. A folder may be shared with others (a data
// folder linked into a team's folder): nothing another user placed there, a
// link or a folder of theirs, is followed or used as the program's own.

#include <sys/types.h>

#include <string>
#include <system_error>

#include <boost/filesystem/path.hpp>

namespace quillmark {

// An open descriptor that closes itself.
class unique_fd {
public:
    unique_fd() noexcept = default;
    explicit unique_fd(int fd) noexcept : fd_(fd) {}
    unique_fd(unique_fd&& other) noexcept : fd_(other.release()) {}
    unique_fd& operator=(unique_fd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    unique_fd(const unique_fd&) = delete;
    unique_fd& operator=(const unique_fd&) = delete;
    ~unique_fd() { reset(); }

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    int release() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) noexcept;

private:
    int fd_ = -1;
};

// Opens the folder at the absolute `path` one component at a time from "/"
// (openat with O_NOFOLLOW|O_DIRECTORY), following a symbolic link only where no
// other user could have placed or replaced it: the link is the user's or root's,
// and the folder holding it is the user's or root's and writable by no other user
// (mode, group with other members or not, access list) or is sticky.
// Returns an invalid unique_fd and sets `error` otherwise.
unique_fd open_trusted_folder(const boost::filesystem::path& path, std::error_code& error);

// The same walk, with each missing folder on the way made 0700.
unique_fd make_trusted_folder(const boost::filesystem::path& path, std::error_code& error);

// The program's own folder `name` in `folder`: made 0700 when missing (unless
// `make` is false), and used only when it is a real folder (no link) that the
// user owns. A folder someone else made first gives operation_not_permitted.
unique_fd open_own_folder(int folder, const std::string& name, std::error_code& error, bool make = true);

// The program's own folder at the absolute `path`: its parents reached (and made
// when missing) as make_trusted_folder does, itself as above.
unique_fd open_own_folder(const boost::filesystem::path& path, std::error_code& error);

// Opens the file `name` in `folder` to append: made with `mode` when missing,
// never through a link, and only when it is a regular file of the user's with
// no other name.
unique_fd open_own_file_for_append(int folder, const std::string& name, mode_t mode, std::error_code& error);

// The same for the absolute `path`, its folder reached as open_trusted_folder does.
unique_fd open_own_file_for_append(const boost::filesystem::path& path, mode_t mode, std::error_code& error);

// Opens the file `name` in `folder` to read, never through a link, and only a
// regular file of the user's.
unique_fd open_own_file_for_reading(int folder, const std::string& name, std::error_code& error);

// Puts `contents` at `name` in `folder` through a new file of `mode`, written in
// full and synced, then renamed over the name: whatever stood there (a link
// included) is replaced, never followed or truncated.
void replace_own_file(int folder, const std::string& name, const std::string& contents, mode_t mode,
                      std::error_code& error);

// The same for the absolute `path`, its folder reached as open_trusted_folder does.
void replace_own_file(const boost::filesystem::path& path, const std::string& contents, mode_t mode,
                      std::error_code& error);

// Eight random hex digits, for a name another user cannot have guessed ahead.
std::string unguessable_suffix();

// Whether no other user could add, remove or rename entries in the folder open
// as `folder`: see open_trusted_folder.
bool is_trusted_folder(int folder);

}  // namespace quillmark
