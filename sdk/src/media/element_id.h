#pragma once
// Element ids: a family word, a slash and a name, as in "quillmark/ffmpeg".

#include <string>
#include <vector>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include "media/errors.h"

namespace quillmark {
namespace media {
namespace details {

// The family word of encoder ids and of the raw-file muxer's id.
const char* const element_family = "quillmark";

// The parts between slashes; adjacent slashes give empty parts.
inline std::vector<std::string> split_element_id(const std::string& id) {
    std::vector<std::string> parts;
    boost::algorithm::split(parts, id, boost::algorithm::is_any_of("/"));
    return parts;
}

// The registered name in an encoder id; parts after it are ignored. Throws
// errors::invalid_operation unless the id starts with the family word and a slash.
inline std::string encoder_name(const std::string& id) {
    const std::vector<std::string> parts = split_element_id(id);
    if (parts.front() != element_family || parts.size() < 2)
        BOOST_THROW_EXCEPTION(errors::invalid_operation());
    return parts[1];
}

}  // namespace details
}  // namespace media
}  // namespace quillmark
