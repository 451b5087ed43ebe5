/*
 * File paths for the utils::Filesystem helpers are built and checked here, with wide names passed
 * through UTF-8. Names are cleaned by filterInvalidSymbols. They are made unique either with
 * random unique_path digits or by numbering existing names, and they are checked with an exists
 * that swallows errors. The path length queries report no limit.
 */
#include "core/filesystem.h"

#include <limits>

#include <boost/algorithm/string/trim.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/regex.hpp>

#include "core/encoding.h"

namespace fs = boost::filesystem;

namespace quillmark {
namespace utils {

namespace {

// Wide names go through UTF-8, the native encoding here, so that paths do not
// depend on the process locale.
fs::path to_path(const std::wstring& name) {
    return fs::path(wstring_to_utf8(name));
}

std::wstring to_wide(const fs::path& path) {
    return utf8_to_wstring(path.string());
}

}  // namespace

std::string Filesystem::generateFilename(std::string ext) {
    // unique_path replaces each % with a random hexadecimal digit, so the name is four groups of
    // four such digits joined by dashes, followed by the extension.
    return fs::unique_path("%%%%-%%%%-%%%%-%%%%").string() + fixExt(std::move(ext));
}

std::wstring Filesystem::filterInvalidSymbols(std::wstring name, bool) {
    static const boost::wregex dropped(L"[:?]");
    static const boost::wregex blanked(L"[*/|\"<>\n\t\r\\\\]+");
    name = boost::regex_replace(name, dropped, L"");
    name = boost::regex_replace(name, blanked, L" ");
    boost::algorithm::trim(name);
    return name;
}

std::string Filesystem::filterInvalidSymbols(std::string name, bool flag) {
    return wstring_to_utf8(filterInvalidSymbols(utf8_to_wstring(name), flag));
}

bool Filesystem::exists(const fs::path& path) {
    try {
        boost::system::error_code error;
        const fs::file_status status = fs::status(path, error);
        // A status that cannot be read, or an exception, counts as not existing.
        return !error && fs::exists(status);
    } catch (...) {
        return false;
    }
}

fs::path Filesystem::fixFilePath(const fs::path& path, const fs::path& ext) {
    return fs::path(path.string() + fixExt(ext.string()));
}

std::wstring Filesystem::cropBaseName(std::wstring name, int count) {
    // Drops count+1 characters and appends '~', so the name shrinks by count: "abcdefgh" with
    // count 3 becomes "abcd~". Short names, or a count of 0 or less, stay as they are.
    if (count > 0 && name.size() > static_cast<size_t>(count) + 1) {
        name.erase(name.size() - (static_cast<size_t>(count) + 1));
        name += L'~';
    }
    return name;
}

fs::path Filesystem::fixDirBaseName(const fs::path& name) {
    std::wstring filtered = filterInvalidSymbols(to_wide(name));
    boost::algorithm::trim(filtered);
    return to_path(filtered);
}

fs::path Filesystem::generateUniqueFilePath(const fs::path& dir, std::wstring name, std::wstring ext) {
    ext = fixExt(std::move(ext));
    const std::wstring base =
        name.empty() ? utf8_to_wstring(generateFilename("")) : filterInvalidSymbols(std::move(name));
    const fs::path folder = fs::absolute(dir);

    // Exists answers false when the status cannot be read, so such a candidate counts as free.
    const fs::path first = fixFilePath(fs::absolute(to_path(base), folder), to_path(ext));
    if (!exists(first))
        return first;
    // Candidates run from "name (2)ext" to "name (9999)ext"; when all are taken, the empty path is
    // returned.
    for (int number = 2; number <= 9999; ++number) {
        const std::wstring numbered = base + L" (" + std::to_wstring(number) + L")" + ext;
        const fs::path candidate = fs::absolute(to_path(numbered), folder);
        if (!exists(candidate))
            return candidate;
    }
    return fs::path();
}

fs::path Filesystem::generateUniqueFilePath(const fs::path& dir, std::string name, std::string ext) {
    return generateUniqueFilePath(dir, utf8_to_wstring(name), utf8_to_wstring(ext));
}

fs::path Filesystem::generatePartFilePath(const fs::path& target) {
    const fs::path name = to_path(filterInvalidSymbols(to_wide(target.filename())));
    // The random part follows the filtered target name after a dot, so the part file sits beside
    // the target in its folder.
    return fs::path(fs::absolute(name, target.parent_path()).string() + "." + generateFilename(".part"));
}

// No path length limit applies: the length queries return INT_MAX, doesLengthLimitExist returns
// false and countExtraSymbols returns 0.
int Filesystem::maxPathLength() {
    return std::numeric_limits<int>::max();
}

int Filesystem::maxSelectablePathLength() {
    return std::numeric_limits<int>::max();
}

int Filesystem::recommendedMaxPathLength() {
    return std::numeric_limits<int>::max();
}

bool Filesystem::doesLengthLimitExist() {
    return false;
}

int Filesystem::countExtraSymbols(const fs::path&, const std::list<std::wstring>&) {
    return 0;
}

int Filesystem::countExtraSymbols(const fs::path&, const std::list<std::string>&) {
    return 0;
}

}  // namespace utils
}  // namespace quillmark
