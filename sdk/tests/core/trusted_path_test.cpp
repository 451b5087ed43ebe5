/*
 * Checks the functions that open folders and the program's own files. They follow a link, or enter
 * a folder, only where no other user could have placed or renamed that entry, and they refuse to
 * write through links. linkedFolder builds each scenario: a link to target_ and a real folder,
 * inside a folder with a chosen owner, group and mode. opens then confirms the folder reached is
 * target_ itself, and enters only checks that the open succeeds. Cases that need other owners,
 * groups or access lists run as root and are skipped otherwise.
 */
#include "core/trusted_path.h"

#include <endian.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "support/second_user.h"
#include "support/test_support.h"

namespace fs = boost::filesystem;
using namespace quillmark;

namespace {

// Owners and groups no test process is: the system's "nobody", and a number no
// group has.
constexpr uid_t otherUser = 65534;
constexpr gid_t otherUsersGroup = 65534;
constexpr gid_t unknownGroup = 54321;

// Giving files to another owner with chown needs root.
bool isRoot() {
    return ::geteuid() == 0;
}

// An access list as the kernel stores it: entries of tag, permissions, id.
std::string accessList(const std::vector<std::vector<std::uint32_t>>& entries) {
    // The layout of the `system.posix_acl_access` attribute: a little-endian version 2 header,
    // then eight bytes per entry (16-bit tag, 16-bit permissions, 32-bit id). Five entries make 4
    // + 5 * 8 = 44 bytes.
    std::string bytes(4, '\0');
    const std::uint32_t version = htole32(2);
    std::memcpy(&bytes[0], &version, 4);
    for (const auto& entry : entries) {
        const std::uint16_t tag = htole16(static_cast<std::uint16_t>(entry[0]));
        const std::uint16_t permissions = htole16(static_cast<std::uint16_t>(entry[1]));
        const std::uint32_t id = htole32(entry[2]);
        char raw[8];
        std::memcpy(raw, &tag, 2);
        std::memcpy(raw + 2, &permissions, 2);
        std::memcpy(raw + 4, &id, 4);
        bytes.append(raw, 8);
    }
    return bytes;
}

// Tag values as that attribute stores them.
enum Tag : std::uint32_t { UserObject = 1, User = 2, GroupObject = 4, Group = 8, Mask = 0x10, Other = 0x20 };

class TrustedPathTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(target_);
        // The file's content "kept" is checked later to show that replacing a linked file left its
        // target alone.
        qmtest::write_file(target_ / "file", "kept");
    }

    // A folder holding `link` -> target_, with the folder's and link's owners and mode as given.
    fs::path linkedFolder(const std::string& name, mode_t mode, uid_t folderOwner, gid_t folderGroup,
                          uid_t linkOwner) {
        // The link and the real folders are made first, while the folder is still the test's own.
        // Then the folder's owner, group and mode are set.
        const fs::path folder = base_ / name;
        fs::create_directories(folder);
        fs::create_symlink(target_, folder / "link");
        // lchown changes the owner of the link itself, not of target_.
        EXPECT_EQ(::lchown((folder / "link").c_str(), linkOwner, static_cast<gid_t>(-1)), 0);
        // A real folder of the same owner beside it, with one of the user's inside.
        fs::create_directories(folder / "real" / "inner");
        // The real folder gets the link's owner, so each case judges a renamed real folder by the
        // same owners as its link.
        EXPECT_EQ(::chown((folder / "real").c_str(), linkOwner, static_cast<gid_t>(-1)), 0);
        EXPECT_EQ(::chown(folder.c_str(), folderOwner, folderGroup), 0);
        EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
        return folder / "link";
    }

    // Only checks success. The error must be set exactly when no folder was opened.
    static bool enters(const fs::path& path) {
        std::error_code error;
        const unique_fd folder = open_trusted_folder(path, error);
        EXPECT_EQ(folder.valid(), !error) << path;
        return folder.valid();
    }

    // Also compares inode and device, so reaching any folder other than target_ counts as failure.
    bool opens(const fs::path& path) const {
        std::error_code error;
        const unique_fd folder = open_trusted_folder(path, error);
        EXPECT_EQ(folder.valid(), !error) << path;
        if (!folder.valid())
            return false;
        // The folder reached is the link's target.
        struct stat reached, target;
        return ::fstat(folder.get(), &reached) == 0 && ::stat(target_.c_str(), &target) == 0 &&
               reached.st_ino == target.st_ino && reached.st_dev == target.st_dev;
    }

    // Declared first, since base_ and target_ are initialised from it in member order.
    qmtest::TempDir temp_{"trusted_path_test"};
    const fs::path base_ = temp_.path();
    const fs::path target_ = base_ / "target";
};

}  // namespace

TEST_F(TrustedPathTest, LinksAreFollowedOnlyWhereNoOtherUserCouldHavePlacedThem) {
    if (!isRoot())
        GTEST_SKIP() << "owners other than the test's own need root";
    const uid_t me = ::geteuid();
    const gid_t myGroup = ::getegid();
    struct Case {
        const char* name;
        mode_t mode;
        uid_t folderOwner;
        gid_t folderGroup;
        uid_t linkOwner;
        bool followed;
    };
    // In a sticky folder others can add entries but cannot rename or remove the user's, so only
    // the link's owner decides there. Links owned by root are followed. Group write is accepted
    // only for the user's own group, not a shared one and not a group with no entry.
    const Case cases[] = {
        {"own link in a private folder", 0700, me, myGroup, me, true},
        {"another user's link in a private folder", 0700, me, myGroup, otherUser, false},
        {"own link in a folder anyone may write", 0777, me, myGroup, me, false},
        {"own link in a sticky folder anyone may write", 01777, me, myGroup, me, true},
        {"another user's link in a sticky folder", 01777, me, myGroup, otherUser, false},
        {"root's link in a private folder", 0700, me, myGroup, 0, true},
        {"own link in a folder another user owns", 0755, otherUser, myGroup, me, false},
        {"own link in a folder a shared group may write", 0770, me, otherUsersGroup, me, false},
        {"own link in a folder a group of no entry may write", 0770, me, unknownGroup, me, false},
        {"own link in a folder only the user's own group may write", 0770, me, myGroup, me, true},
        {"own link in a folder a shared group may only read", 0750, me, otherUsersGroup, me, true},
    };
    for (const Case& c : cases) {
        // The row's index names its folder, so every case gets a fresh one.
        const fs::path link = linkedFolder(std::to_string(&c - cases), c.mode, c.folderOwner, c.folderGroup, c.linkOwner);
        EXPECT_EQ(opens(link), c.followed) << c.name;
        // A path going on past the link is judged the same.
        EXPECT_EQ(opens(link / ".." / "target"), c.followed) << c.name;
        // A real folder is entered by the same rule: another user could rename
        // one of the user's own folders to its name as well as plant a link.
        const fs::path real = link.parent_path() / "real";
        EXPECT_EQ(enters(real), c.followed) << c.name << " (a real folder)";
        EXPECT_EQ(enters(real / "inner"), c.followed) << c.name << " (past a real folder)";
    }
}

TEST_F(TrustedPathTest, AGroupIsTheUsersAloneOnlyWhenItIsTheirOwnPrivateGroup) {
    if (!isRoot() || qmtest::second_user().empty())
        GTEST_SKIP() << "users and groups of their own need root";
    // A group that lists no one can still be given to a process: shared.
    ASSERT_EQ(std::system("getent group qm-unlisted >/dev/null || groupadd --system qm-unlisted"), 0);
    const struct group* unlisted = ::getgrnam("qm-unlisted");
    ASSERT_NE(unlisted, nullptr);
    const fs::path folder = base_ / "unlisted";
    fs::create_directories(folder / "inner");
    ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), unlisted->gr_gid), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0770), 0);
    // A group with no listed members is still treated as shared, so writing by that group blocks
    // entry.
    EXPECT_FALSE(enters(folder / "inner"));

    // The user's own private group, then a second name for its number that
    // lists the team member: the kernel knows groups by number alone.
    ASSERT_EQ(std::system("id -u qm-first-user >/dev/null 2>&1 || useradd --system --user-group --no-create-home "
                          "--shell /usr/sbin/nologin qm-first-user"),
              0);
    // Removes an alias left by an earlier run; its result does not matter.
    std::system("groupdel --force qm-first-alias >/dev/null 2>&1");
    const struct passwd* first = ::getpwnam("qm-first-user");
    ASSERT_NE(first, nullptr);
    const uid_t uid = first->pw_uid;
    const gid_t gid = first->pw_gid;
    const fs::path own = base_ / "own";
    fs::create_directories(own / "inner");
    for (const fs::path& path : {own, own / "inner"})
        ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    // Setgid and group-writable, owned by the first user and that user's private group.
    ASSERT_EQ(::chmod(own.c_str(), 02770), 0);
    // Judged by that user, in a process of theirs.
    const auto entersAsFirstUser = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            std::error_code error;
            // Supplementary groups and the group are dropped before the uid, because once the uid
            // is no longer root the others can no longer be changed. _exit leaves the parent's
            // test state untouched in the child.
            const bool entered = ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 &&
                                 open_trusted_folder(own / "inner", error).valid();
            ::_exit(entered ? 0 : 1);
        }
        int status = 0;
        // True only when the child exited normally with status 0.
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    ::chmod(base_.c_str(), 0755);
    EXPECT_TRUE(entersAsFirstUser());
    // A second group name with the same number that lists another user makes that number shared,
    // so the same folder is now refused.
    const std::string alias = "groupadd --non-unique --gid " + std::to_string(gid) + " qm-first-alias && gpasswd -a " +
                              qmtest::second_user() + " qm-first-alias >/dev/null";
    ASSERT_EQ(std::system(alias.c_str()), 0);
    EXPECT_FALSE(entersAsFirstUser());
    EXPECT_EQ(std::system("groupdel --force qm-first-alias"), 0);
}

TEST_F(TrustedPathTest, AccessListsDecideWhoMayWriteTheFolder) {
    if (!isRoot())
        GTEST_SKIP() << "owners other than the test's own need root";
    const uid_t me = ::geteuid();
    // The unnamed entries carry no id; this value fills their id field.
    const std::uint32_t rwx = 7, rx = 5, none = 0xffffffff;  // no id for the unnamed entries
    // 200 named users (past 1 KiB of attributes), the last with `last`'s rights.
    const auto longList = [&](std::uint32_t last) {
        // 1 + 200 + 3 = 204 entries, 4 + 204 * 8 = 1636 bytes. The deciding entry is the last
        // named one, id 20199.
        std::vector<std::vector<std::uint32_t>> entries{{UserObject, rwx, none}};
        for (std::uint32_t id = 20000; id < 20200; ++id)
            entries.push_back({User, id == 20199 ? last : rx, id});
        entries.insert(entries.end(), {{GroupObject, rx, none}, {Mask, rwx, none}, {Other, rx, none}});
        return entries;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint32_t>> entries;
        bool followed;
    };
    // The mask caps named users and groups: rwx masked to rx no longer lets another user write. A
    // named entry for the test's own user is allowed.
    const Case cases[] = {
        {"another user may write",
         {{UserObject, rwx, none}, {User, rwx, otherUser}, {GroupObject, rx, none}, {Mask, rwx, none}, {Other, rx, none}},
         false},
        {"another user's write masked off",
         {{UserObject, rwx, none}, {User, rwx, otherUser}, {GroupObject, rx, none}, {Mask, rx, none}, {Other, rx, none}},
         true},
        {"a shared group may write",
         {{UserObject, rwx, none}, {GroupObject, rx, none}, {Group, rwx, otherUsersGroup}, {Mask, rwx, none}, {Other, rx, none}},
         false},
        {"only the user named",
         {{UserObject, rwx, none}, {User, rwx, me}, {GroupObject, rx, none}, {Mask, rwx, none}, {Other, rx, none}},
         true},
        {"a long list that lets no one else write", longList(rx), true},
        {"a long list whose last entry lets another user write", longList(rwx), false},
    };
    for (const Case& c : cases) {
        const fs::path link = linkedFolder(std::to_string(&c - cases), 0700, me, ::getegid(), me);
        const std::string list = accessList(c.entries);
        // The list goes on the folder that holds the link. A file system without access lists
        // skips the whole test.
        if (::setxattr(link.parent_path().c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0)
            GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
        EXPECT_EQ(opens(link), c.followed) << c.name;
    }
}

// All links are the user's and base_ is private, so no root is needed.
TEST_F(TrustedPathTest, WalksRealFoldersAndTheUsersOwnLinks) {
    // Relative and absolute targets, chains of links and "..", all the user's.
    fs::create_directories(base_ / "a" / "b");
    // A relative target resolves from the folder holding the link, here from `a` up to target_.
    fs::create_symlink("../target", base_ / "a" / "relative");
    fs::create_symlink(base_ / "a" / "relative", base_ / "a" / "b" / "absolute");
    ::chmod(base_.c_str(), 0700);
    EXPECT_TRUE(opens(target_));
    EXPECT_TRUE(opens(base_ / "a" / "relative"));
    EXPECT_TRUE(opens(base_ / "a" / "b" / "absolute"));
    // ".", ".." and a trailing empty part are resolved along the way.
    EXPECT_TRUE(opens(base_ / "a" / "." / "b" / ".." / "b" / "absolute" / ""));

    std::error_code error;
    EXPECT_FALSE(open_trusted_folder(base_ / "missing", error).valid());
    // Each failure has its own error: missing gives ENOENT, a file gives ENOTDIR, a relative path
    // gives EINVAL, and a self-referring link gives ELOOP.
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(open_trusted_folder(target_ / "file", error).valid());
    EXPECT_EQ(error, std::errc::not_a_directory);
    EXPECT_FALSE(open_trusted_folder("relative/path", error).valid());
    EXPECT_EQ(error, std::errc::invalid_argument);

    fs::create_symlink("loop", base_ / "loop");
    EXPECT_FALSE(open_trusted_folder(base_ / "loop", error).valid());
    EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels);
}

TEST_F(TrustedPathTest, ALinkPastATrustedOneIsJudgedWhereItStands) {
    if (!isRoot())
        GTEST_SKIP() << "owners other than the test's own need root";
    // The user's link leads into a folder anyone may write, where another link waits.
    const fs::path open = base_ / "open";
    fs::create_directories(open);
    ::chmod(open.c_str(), 0777);
    fs::create_symlink(target_, open / "planted");
    // `mine` sits in a private folder and would pass alone. Its target is a link in a
    // world-writable folder and must be refused with EPERM.
    fs::create_symlink(open / "planted", base_ / "mine");
    ::chmod(base_.c_str(), 0700);
    std::error_code error;
    EXPECT_FALSE(open_trusted_folder(base_ / "mine", error).valid());
    EXPECT_EQ(error, std::errc::operation_not_permitted);
}

TEST_F(TrustedPathTest, MakesTheMissingFoldersPrivate) {
    std::error_code error;
    // Creates every missing level, and each must end up with no group or other permission bits.
    const unique_fd folder = make_trusted_folder(base_ / "x" / "y" / "z", error);
    ASSERT_TRUE(folder.valid()) << error.message();
    for (const char* name : {"x", "x/y", "x/y/z"}) {
        struct stat info;
        ASSERT_EQ(::stat((base_ / name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 077, 0u) << name;
    }
}

TEST_F(TrustedPathTest, OwnFolderIsARealFolderOfTheUsers) {
    std::error_code error;
    const unique_fd parent = open_trusted_folder(base_, error);
    ASSERT_TRUE(parent.valid());

    // Creates the missing folder `made` privately. The path form then opens the same folder.
    EXPECT_TRUE(open_own_folder(parent.get(), "made", error).valid()) << error.message();
    struct stat info;
    ASSERT_EQ(::stat((base_ / "made").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_TRUE(open_own_folder(base_ / "made", error).valid()) << error.message();

    // A link in its place is never the program's folder, whoever made it.
    fs::create_symlink(target_, base_ / "linked");
    // Refused with EPERM even though the link is the user's own. A name that climbs out with ".."
    // is an invalid argument.
    EXPECT_FALSE(open_own_folder(parent.get(), "linked", error).valid());
    EXPECT_EQ(error, std::errc::operation_not_permitted);
    EXPECT_FALSE(open_own_folder(parent.get(), "../escape", error).valid());
    EXPECT_EQ(error, std::errc::invalid_argument);

    if (isRoot()) {
        fs::create_directories(base_ / "theirs");
        ASSERT_EQ(::chown((base_ / "theirs").c_str(), otherUser, otherUsersGroup), 0);
        // A real folder owned by another user is refused with EPERM.
        EXPECT_FALSE(open_own_folder(parent.get(), "theirs", error).valid());
        EXPECT_EQ(error, std::errc::operation_not_permitted);
    }
}

TEST_F(TrustedPathTest, OwnFilesAreNeverWrittenThroughALink) {
    std::error_code error;
    const unique_fd folder = open_trusted_folder(base_, error);
    ASSERT_TRUE(folder.valid());
    const fs::path victim = target_ / "file";
    fs::create_symlink(victim, base_ / "appended");
    fs::create_symlink(victim, base_ / "replaced");

    // Append through a link, by folder and name or by path, and reading through it, all fail.
    EXPECT_FALSE(open_own_file_for_append(folder.get(), "appended", 0600, error).valid());
    EXPECT_EQ(error, std::errc::operation_not_permitted);
    EXPECT_FALSE(open_own_file_for_append(base_ / "appended", 0600, error).valid());
    EXPECT_FALSE(open_own_file_for_reading(folder.get(), "appended", error).valid());

    // Another name for a file: a hard link.
    ASSERT_EQ(::link(victim.c_str(), (base_ / "hard").c_str()), 0);
    // A second hard-linked name for the same file is refused for append as well.
    EXPECT_FALSE(open_own_file_for_append(folder.get(), "hard", 0600, error).valid());

    // The link itself is replaced by a new regular file with mode 0600, and the file it pointed to
    // keeps "kept".
    replace_own_file(folder.get(), "replaced", "settings", 0600, error);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(qmtest::read_file(victim), "kept");
    EXPECT_FALSE(fs::is_symlink(base_ / "replaced"));
    EXPECT_EQ(qmtest::read_file(base_ / "replaced"), "settings");
    struct stat info;
    ASSERT_EQ(::stat((base_ / "replaced").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A file of the user's is appended to and read as it is.
    replace_own_file(base_ / "log", "one\n", 0600, error);
    ASSERT_FALSE(error);
    {
        const unique_fd log = open_own_file_for_append(base_ / "log", 0600, error);
        ASSERT_TRUE(log.valid()) << error.message();
        ASSERT_EQ(::write(log.get(), "two\n", 4), 4);
    }
    EXPECT_EQ(qmtest::read_file(base_ / "log"), "one\ntwo\n");
    EXPECT_TRUE(open_own_file_for_reading(folder.get(), "log", error).valid());
    // Nothing left beside the names written.
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(base_)) {
        (void)entry;
        ++entries;
    }
    // The five entries are target, appended, replaced, hard and log, so replacing files leaves
    // nothing else behind in the folder.
    EXPECT_EQ(entries, 5u);
}
