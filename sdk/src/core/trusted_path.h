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
// (openat with O_NOFOLLOW|O_DIRECTORY), for a place that is the program's own:
// judged whole, so that no other user can change what the path names. Every
// folder on the way, and the folder reached, must be writable by no other
// user (mode, group, access list: a group counts as the user's alone only when
// it is the user's own private group), or be sticky, where the entry taken in
// it must be the user's or root's; folders are entered and links followed only
// so, and a link must be the user's or root's.
// Returns an invalid unique_fd and sets `error` otherwise (operation_not_permitted
// for a place another user could change).
unique_fd open_trusted_folder(const boost::filesystem::path& path, std::error_code& error);

// The same walk, with each missing folder on the way made 0700.
unique_fd make_trusted_folder(const boost::filesystem::path& path, std::error_code& error);

// The folder that holds the file at the absolute `path`, reached as
// open_trusted_folder does, with links at the file's name followed by the same
// rule; `name` is the file's own name in it. The user's own link to a file of
// theirs elsewhere is so judged where it leads.
unique_fd open_trusted_holder(const boost::filesystem::path& path, std::string& name, std::error_code& error);

// Opens the file at the absolute `path` to read what the user set up there,
// in a place others may change: every folder and link on the way is the
// user's or root's, and so is the file, a regular one no other user may
// write. For reading only: nothing is ever written through such a way.
unique_fd open_users_file_for_reading(const boost::filesystem::path& path, std::error_code& error);

// The program's own folder `name` in `folder`: made 0700 when missing (unless
// `make` is false), and used only when it is a real folder (no link) that the
// user owns and no other user may write. A folder someone else made first, or
// one others may write, gives operation_not_permitted; its modes are left.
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

// Reads what is left of the open file `fd` into `contents`; false on a read error.
bool read_all(int fd, std::string& contents);

// Eight random hex digits, for a name another user cannot have guessed ahead.
std::string unguessable_suffix();

// Whether no other user could add, remove or rename entries in the folder open
// as `folder`: see open_trusted_folder.
bool is_trusted_folder(int folder);

}  // namespace quillmark
