#pragma once
// Entry names of an archive, checked before they are joined below the destination.

#include <cstddef>
#include <string>
#include <vector>

namespace quillmark::unpack {

// Names this long or longer are refused.
constexpr std::size_t kMaxEntryNameBytes = 1024;

enum class NameVerdict {
    ok,
    tooLong,   // kMaxEntryNameBytes or more
    absolute,  // leads with "/"
    climbs,    // holds a ".." component
    invalid,   // empty, or holds a zero byte
};

struct EntryName {
    NameVerdict verdict = NameVerdict::invalid;
    std::vector<std::string> parts;  // without empty and "." components
    bool folder = false;             // ended in "/" or "\"
};

// Splits a UTF-8 name at "/". A name that is only "." components (such as "./")
// names the destination itself: `parts` is empty.
EntryName parseEntryName(const std::string& name);

// True when a link at `linkParts` with this target resolves inside the
// destination however the links it passes through resolve: the target is
// relative, and its ".." components lead it and climb no higher than the
// link's own folder.
bool linkTargetStaysInside(const std::vector<std::string>& linkParts, const std::string& target);

}  // namespace quillmark::unpack
