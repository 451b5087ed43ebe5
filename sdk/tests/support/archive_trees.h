#pragma once
// Helpers of the archive readers' tests: one fixture tree to pack, snapshots of
// unpacked trees to compare with what the reference tools unpack, shell commands
// that make and unpack archives, and a recorder of the readers' delegate calls.

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "support/test_support.h"

namespace qmtest {

// Single-quoted for /bin/sh.
inline std::string shell_quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs `command` in `folder` with its output dropped; true when it exits with 0.
inline bool run_in(const boost::filesystem::path& folder, const std::string& command)
{
    const std::string line = "cd " + shell_quote(folder.string()) + " && " + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

inline void make_file(const boost::filesystem::path& path, const std::string& bytes, unsigned mode)
{
    boost::filesystem::create_directories(path.parent_path());
    write_file(path, bytes);
    ::chmod(path.c_str(), mode);
}

// Bytes that compress somewhat but not to nothing.
inline std::string pseudo_random_bytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (auto& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>((seed >> 16) % 61);
    }
    return bytes;
}

// The fixture tree under `root`/top: an executable, a library with a link to
// it, a link climbing to a sibling folder, an empty file, a name outside ASCII,
// an empty folder and modes the readers must mask (set-id, group write).
inline void make_fixture_tree(const boost::filesystem::path& root)
{
    const auto top = root / "top";
    make_file(top / "bin/app", "#!/bin/sh\necho updated\n", 0755);
    make_file(top / "lib/libcore.so.1", pseudo_random_bytes(200000, 7), 0644);
    make_file(top / "share/doc/readme.txt", std::string(5000, 'r'), 0644);
    make_file(top / "share/empty.txt", "", 0644);
    make_file(top / "share/\xc3\xa9t\xc3\xa9.txt", "summer", 0644);
    make_file(top / "share/shared.txt", "group", 0664);
    make_file(top / "share/private.txt", "mine", 0600);
    make_file(top / "sbin/helper", "set-id", 04755);
    boost::filesystem::create_directories(top / "etc/empty");
    boost::filesystem::create_symlink("libcore.so.1", top / "lib/libcore.so");
    boost::filesystem::create_symlink("../bin/app", top / "lib/app-link");
}

struct TreeNode {
    char type = '?';      // 'f' file, 'd' folder, 'l' link
    std::string content;  // a file's bytes or a link's target
    unsigned mode = 0;    // a file's permission bits, masked to what the readers keep
    bool operator==(const TreeNode& other) const
    {
        return type == other.type && content == other.content && mode == other.mode;
    }
};

inline std::ostream& operator<<(std::ostream& out, const TreeNode& node)
{
    return out << node.type << " mode " << std::oct << node.mode << std::dec << " [" << node.content << "]";
}

// Every path below `root` with what it is. `links_as_files` gives a link as the
// file holding its target text, with the mode a link's attributes give it.
inline std::map<std::string, TreeNode> snapshot(const boost::filesystem::path& root, bool links_as_files = false)
{
    namespace fs = boost::filesystem;
    std::map<std::string, TreeNode> nodes;
    for (fs::recursive_directory_iterator it(root), end; it != end; ++it) {
        const auto& path = it->path();
        TreeNode node;
        struct stat info;
        ::lstat(path.c_str(), &info);
        if (S_ISLNK(info.st_mode)) {
            node.type = links_as_files ? 'f' : 'l';
            node.content = fs::read_symlink(path).string();
            node.mode = links_as_files ? 0755 : 0;
        } else if (S_ISDIR(info.st_mode)) {
            node.type = 'd';
        } else {
            node.type = 'f';
            node.content = read_file(path);
            node.mode = info.st_mode & 0755;
        }
        nodes[path.lexically_relative(root).string()] = node;
    }
    return nodes;
}

// What a reader told its delegate.
struct DelegateRecord {
    std::vector<double> progress;
    std::vector<std::string> messages;
    int polls = 0;
    // The poll answers true once this many progress calls were made (0: never).
    std::size_t interrupt_after = 0;

    bool poll()
    {
        ++polls;
        return interrupt_after != 0 && progress.size() >= interrupt_after;
    }
};

}  // namespace qmtest
