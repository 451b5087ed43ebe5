#include "unpack/entry_name.h"

namespace quillmark::unpack {

namespace {

std::vector<std::string> splitAtSlash(const std::string& text)
{
    std::vector<std::string> parts;
    std::string::size_type begin = 0;
    while (begin <= text.size()) {
        auto end = text.find('/', begin);
        if (end == std::string::npos)
            end = text.size();
        std::string part = text.substr(begin, end - begin);
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        begin = end + 1;
    }
    return parts;
}

}  // namespace

EntryName parseEntryName(const std::string& name)
{
    EntryName entry;
    if (name.size() >= kMaxEntryNameBytes) {
        entry.verdict = NameVerdict::tooLong;
        return entry;
    }
    if (name.empty() || name.find('\0') != std::string::npos)
        return entry;
    if (name.front() == '/') {
        entry.verdict = NameVerdict::absolute;
        return entry;
    }
    std::string trimmed = name;
    entry.folder = trimmed.back() == '/' || trimmed.back() == '\\';
    if (entry.folder)
        trimmed.pop_back();
    entry.parts = splitAtSlash(trimmed);
    for (const auto& part : entry.parts) {
        if (part == "..") {
            entry.parts.clear();
            entry.verdict = NameVerdict::climbs;
            return entry;
        }
    }
    entry.verdict = NameVerdict::ok;
    return entry;
}

bool linkTargetStaysInside(const std::vector<std::string>& linkParts, const std::string& target)
{
    if (target.empty() || target.front() == '/' || target.find('\0') != std::string::npos)
        return false;
    // The link's own folder is a chain of real folders, so climbing from it is
    // measured exactly; a ".." after a descent could climb out of a folder reached
    // through another link, whose real depth may be smaller.
    std::size_t depth = linkParts.empty() ? 0 : linkParts.size() - 1;
    bool descended = false;
    for (const auto& part : splitAtSlash(target)) {
        if (part != "..") {
            descended = true;
            continue;
        }
        if (descended || depth == 0)
            return false;
        --depth;
    }
    return true;
}

}  // namespace quillmark::unpack
