#pragma once
// Regular-expression replace over any character type. Kept apart from text.h
// because it drags in boost/regex.hpp.

#include <string>

#include <boost/regex.hpp>

namespace quillmark {

// Every match of `pattern` (Perl syntax) replaced by `replacement`, read as a
// Perl-style format string ("$1", "$&").
template <typename Char, typename Pattern, typename Replacement>
std::basic_string<Char> ReplaceRegex(const std::basic_string<Char>& text, const Pattern& pattern,
                                     const Replacement& replacement)
{
    const boost::basic_regex<Char> expression(pattern, boost::regex_constants::perl);
    return boost::regex_replace(text, expression, replacement);
}

}  // namespace quillmark
