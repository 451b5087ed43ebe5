#pragma once
// Regular-expression search returning one captured group. Kept apart from
// text.h because it drags in boost/regex.hpp.

#include <string>

#include <boost/regex.hpp>

namespace quillmark {

// The text of group `group` of the first match of `pattern` (Perl syntax)
// anywhere in `text`; empty when nothing matches, when the match has no such
// group or when the group took no part in it. An invalid pattern throws
// boost::regex_error.
template <typename Char, typename Pattern>
std::basic_string<Char> SearchRegex(const std::basic_string<Char>& text, const Pattern& pattern, int group) {
    const boost::basic_regex<Char> expression(pattern);
    boost::match_results<typename std::basic_string<Char>::const_iterator> match;
    if (!boost::regex_search(text, match, expression) || group < 0)
        return {};
    const auto index = static_cast<std::size_t>(group);
    if (index >= match.size() || !match[index].matched)
        return {};
    return match[index].str();
}

}  // namespace quillmark
