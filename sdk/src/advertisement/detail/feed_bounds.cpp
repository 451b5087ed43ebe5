/*
 * Checks a feed's size, nesting depth and node count, and refuses internal document type subsets,
 * before the property-tree reader parses it. The size is checked first; then a Scanner walks the
 * text once, following the reader's grammar. markup decides what follows each "<", and every node
 * it finds is counted. refuse throws xml_parser_error as soon as a bound is passed. Where the text
 * leaves the grammar, the scan stops quietly and leaves the error to the reader.
 */
#include "advertisement/detail/feed_bounds.h"

#include <cstring>
#include <string_view>

#include <boost/property_tree/detail/xml_parser_error.hpp>

namespace quillmark::advertisement::details {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameChar(char c) {
    // A name ends at NUL, a blank, '/', '>' or '?', so in "<a/>" the name stops before the slash.
    return c != '\0' && !isSpace(c) && c != '/' && c != '>' && c != '?';
}

bool isAttributeNameChar(char c) {
    // Attribute names also stop at '<', '=' and '!', so "id=" ends the name before the equals
    // sign.
    return isNameChar(c) && c != '<' && c != '=' && c != '!';
}

[[noreturn]] void refuse(const char* why) {
    throw boost::property_tree::xml_parser::xml_parser_error(why, std::string(), 0);
}

// A cursor over the text as the reader sees it: ending at the first NUL.
class Scanner {
public:
    explicit Scanner(const std::string& text) : m_at(text.c_str()), m_end(m_at + std::strlen(m_at)) {}

    void run() {
        // A UTF-8 byte order mark is stepped over before the prolog is read.
        if (std::strncmp(m_at, "\xEF\xBB\xBF", 3) == 0)
            m_at += 3;
        while (true) {
            // Outside every element only blanks and markup may follow; any other text ends the
            // scan.
            if (m_depth == 0) {
                skipSpace();
                if (*m_at != '<')
                    return;  // the end, or an error the reader reports
                ++m_at;
                if (!markup())
                    return;
                continue;
            }
            if (*m_at == '\0')
                return;
            if (*m_at != '<') {
                // The reader makes a node of every run of character data,
                // blanks too; references within it make none.
                countNode();
                while (*m_at != '<' && *m_at != '\0')
                    ++m_at;
                continue;
            }
            // A closing tag only lowers the depth; its name is not compared with the opening
            // tag's.
            if (m_at[1] == '/') {
                m_at += 2;
                while (isNameChar(*m_at))
                    ++m_at;
                skipSpace();
                if (*m_at != '>')
                    return;
                ++m_at;
                --m_depth;
                continue;
            }
            ++m_at;
            if (!markup())
                return;
        }
    }

private:
    // After "<": false where the reader would fail.
    bool markup() {
        if (*m_at == '?') {
            countNode();
            return skipPast("?>");
        }
        if (*m_at == '!') {
            if (std::strncmp(m_at, "!--", 3) == 0) {
                countNode();
                return skipPast("-->");
            }
            if (std::strncmp(m_at, "![CDATA[", 8) == 0) {
                countNode();
                return skipPast("]]>");
            }
            if (std::strncmp(m_at, "!DOCTYPE", 8) == 0 && isSpace(m_at[8]))
                return doctype();
            return skipPast(">");
        }
        return element();
    }

    bool element() {
        const char* name = m_at;
        while (isNameChar(*m_at))
            ++m_at;
        if (m_at == name)
            return false;
        countNode();
        skipSpace();
        // Each attribute counts as a node, so "<ad id='1' rate='2'>" counts three: the element and
        // two attributes.
        while (isAttributeNameChar(*m_at)) {
            countNode();
            while (isAttributeNameChar(*m_at))
                ++m_at;
            skipSpace();
            if (*m_at != '=')
                return false;
            ++m_at;
            skipSpace();
            const char quote = *m_at;
            if (quote != '"' && quote != '\'')
                return false;
            ++m_at;
            // A value runs to the same quote it opened with; an unclosed one reaches the NUL and
            // stops the scan.
            while (*m_at != quote && *m_at != '\0')
                ++m_at;
            if (*m_at == '\0')
                return false;
            ++m_at;
            skipSpace();
        }
        // A self-closing "<x/>" adds no depth.
        if (*m_at == '/') {
            if (m_at[1] != '>')
                return false;
            m_at += 2;
            return true;
        }
        if (*m_at != '>')
            return false;
        ++m_at;
        // Only an opened element raises the depth, so the 33rd nested open tag throws.
        if (++m_depth > max_feed_depth)
            refuse("elements nested too deeply");
        return true;
    }

    // Declarations of entities or anything else live in the internal subset,
    // which no feed needs.
    bool doctype() {
        while (*m_at != '>' && *m_at != '\0') {
            // Any '[' before the closing '>' is refused, whether or not it sits inside quotes.
            if (*m_at == '[')
                refuse("document type declaration with an internal subset");
            ++m_at;
        }
        if (*m_at != '>')
            return false;
        ++m_at;
        return true;
    }

    void countNode() {
        // The count runs across the whole feed, so the 100001st node of any kind throws.
        if (++m_nodes > max_feed_nodes)
            refuse("too many nodes");
    }

    // Searches up to the end found once: strstr under AddressSanitizer
    // measures the whole rest of the text on every call.
    bool skipPast(std::string_view end) {
        // The search is bounded by m_end, so a comment with no "-->" returns false instead of
        // reading further.
        const std::size_t found = std::string_view(m_at, std::size_t(m_end - m_at)).find(end);
        if (found == std::string_view::npos)
            return false;
        m_at += found + end.size();
        return true;
    }

    void skipSpace() {
        while (isSpace(*m_at))
            ++m_at;
    }

    const char* m_at;
    const char* const m_end;
    std::size_t m_depth = 0;
    std::size_t m_nodes = 0;
};

}  // namespace

void check_feed_bounds(const std::string& feed) {
    // Oversized text is refused before the Scanner makes any pass over it.
    if (feed.size() > max_feed_bytes)
        refuse("feed too large");
    Scanner(feed).run();
}

}  // namespace quillmark::advertisement::details
