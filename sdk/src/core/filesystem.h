#pragma once
// File-name operations: random and unique names, characters that may not stand
// in a file name, ".part" names and the platform's path-length limits.

#include <list>
#include <string>

#include <boost/filesystem/path.hpp>

namespace quillmark {
namespace utils {

class Filesystem {
public:
    // "xxxx-xxxx-xxxx-xxxx" of random lower-case hex digits, plus fixExt(ext).
    static std::string generateFilename(std::string ext);

    // Puts a "." in front of a non-empty extension that lacks one.
    template <class Char>
    static std::basic_string<Char> fixExt(std::basic_string<Char> ext) {
        if (!ext.empty() && ext.front() != Char('.'))
            ext.insert(ext.begin(), Char('.'));
        return ext;
    }

    // Drops ":" and "?", turns each run of other forbidden characters into one
    // blank and trims the ends. The flag has no effect.
    static std::wstring filterInvalidSymbols(std::wstring name, bool = false);
    static std::string filterInvalidSymbols(std::string name, bool = false);

    // True when the path names anything; false too when its status cannot be read.
    static bool exists(const boost::filesystem::path& path);

    static boost::filesystem::path fixFilePath(const boost::filesystem::path& path,
                                               const boost::filesystem::path& ext);
    // Cuts count + 1 characters off the end and appends "~", when there are more.
    static std::wstring cropBaseName(std::wstring name, int count);
    // A single folder name made safe; a separator inside becomes a blank.
    static boost::filesystem::path fixDirBaseName(const boost::filesystem::path& name);

    // "<dir>/<name><ext>", else "<dir>/<name> (N)<ext>" for the first free N in
    // 2..9999; empty when all are taken. Nothing is reserved: two callers may
    // get the same path. An empty name gives a random one.
    static boost::filesystem::path generateUniqueFilePath(const boost::filesystem::path& dir,
                                                          std::wstring name, std::wstring ext);
    static boost::filesystem::path generateUniqueFilePath(const boost::filesystem::path& dir,
                                                          std::string name, std::string ext);
    // "<folder of target>/<file name>.<random>.part".
    static boost::filesystem::path generatePartFilePath(const boost::filesystem::path& target);

    // No path-length limit on this platform.
    static int maxPathLength();
    static int maxSelectablePathLength();
    static int recommendedMaxPathLength();
    static bool doesLengthLimitExist();
    static int countExtraSymbols(const boost::filesystem::path& dir, const std::list<std::wstring>& names);
    static int countExtraSymbols(const boost::filesystem::path& dir, const std::list<std::string>& names);
};

}  // namespace utils
}  // namespace quillmark
