/*
 * Turns entry-name bytes into well-formed UTF-8. dropIllFormedUtf8 copies each complete sequence
 * that sequenceLength accepts and skips any other byte on its own, so it picks up again at the
 * next lead byte. latin1ToUtf8 maps every byte to one code point.
 */
#include "unpack/utf8_text.h"

#include <cstddef>

namespace quillmark::unpack {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed sequence at `at`, or 0.
std::size_t sequenceLength(const std::string& text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    std::size_t length;
    // The lead bytes E0, ED, F0 and F4 narrow the range of the second byte; for example, E0 80 80
    // fails at its second byte.
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        else if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else
        return 0;
    // Checked before any following byte is read, so a sequence cut short by the end of the text is
    // dropped.
    if (at + length > text.size())
        return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(static_cast<unsigned char>(text[at + i])))
            return 0;
    return length;
}

}  // namespace

std::string dropIllFormedUtf8(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto length = sequenceLength(text, at);
        if (length == 0) {
            // Trace: for C3 41, sequenceLength gives 0 at C3, which is dropped, and then 41 is
            // kept.
            ++at;
            continue;
        }
        result.append(text, at, length);
        at += length;
    }
    return result;
}

std::string latin1ToUtf8(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            result += c;
        } else {
            // For example, E9 becomes C3 A9.
            result += static_cast<char>(0xC0 | (byte >> 6));
            result += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return result;
}

}  // namespace quillmark::unpack
