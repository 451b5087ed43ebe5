/*
 * Text moves between UTF-8, 32-bit wide strings and UTF-16 in one of two ways. Boost.Locale's
 * utf_to_utf skips invalid input. Boost.ProgramOptions' to_utf8 and from_utf8 throw instead, and
 * those exceptions become an empty result. The environment's multibyte text is widened with
 * mbstowcs under a locale switch for the calling thread only, which leaves the process-wide locale
 * untouched.
 */
#include "core/encoding.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <vector>

#include <boost/locale/encoding_utf.hpp>
#include <boost/program_options/detail/convert.hpp>

namespace quillmark {

namespace {

namespace conv = boost::locale::conv;

// Switches the calling thread, and only it, to the environment's LC_CTYPE for
// its lifetime; other threads keep seeing the process-wide locale.
class ThreadEnvironmentCType {
public:
    // newlocale with an empty name takes LC_CTYPE from the environment variables and returns null
    // when that locale cannot be built.
    ThreadEnvironmentCType() : environment_(newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0)))
    {
        // An environment naming a locale that is not installed leaves the
        // thread's current locale in charge, as setlocale("") failing would.
        if (environment_)
            previous_ = uselocale(environment_);
    }
    ~ThreadEnvironmentCType()
    {
        if (environment_) {
            // The earlier thread locale must be restored before the locale that uselocale still
            // points at is freed.
            uselocale(previous_);
            freelocale(environment_);
        }
    }
    ThreadEnvironmentCType(const ThreadEnvironmentCType&) = delete;
    ThreadEnvironmentCType& operator=(const ThreadEnvironmentCType&) = delete;

private:
    locale_t environment_;
    locale_t previous_ = static_cast<locale_t>(0);
};

bool multibyte_to_wide(const std::string& text, std::wstring& wide)
{
    ThreadEnvironmentCType ctype;
    // A first pass with a null target only counts the wide characters; -1 means a byte sequence
    // that is invalid in the environment's encoding.
    const std::size_t length = std::mbstowcs(nullptr, text.c_str(), 0);
    if (length == static_cast<std::size_t>(-1))
        return false;
    // The extra element leaves room for the terminator that mbstowcs writes when the size allows
    // it.
    std::vector<wchar_t> buffer(length + 1);
    if (std::mbstowcs(buffer.data(), text.c_str(), buffer.size()) == static_cast<std::size_t>(-1))
        return false;
    wide.assign(buffer.data(), length);
    return true;
}

}  // namespace

std::wstring utf8_to_wstring(const std::string& text)
{
    // conv::skip drops bad sequences instead of throwing, so a stray 0xFF byte in the input simply
    // vanishes from the result.
    return conv::utf_to_utf<wchar_t>(text, conv::skip);
}

std::wstring utf8_to_utf16_2(const std::string& text)
{
    return utf8_to_wstring(text);
}

std::string wstring_to_utf8(const std::wstring& text)
{
    return conv::utf_to_utf<char>(text, conv::skip);
}

std::string utf16_to_utf8_2(const std::wstring& text)
{
    return wstring_to_utf8(text);
}

std::string utf16_to_utf8(const std::wstring& text)
{
    try {
        return boost::to_utf8(text);
    } catch (...) {
        return std::string();
    }
}

std::wstring utf8_to_utf16(const std::string& text)
{
    try {
        return boost::from_utf8(text);
    } catch (...) {
        return std::wstring();
    }
}

std::string utf8_to_ansi(const std::string& text)
{
    return text;
}

std::string ansi_to_utf8(const std::string& text)
{
    try {
        std::wstring wide;
        // Widening happens under the environment's LC_CTYPE; the wide result is then encoded as
        // UTF-8.
        if (!multibyte_to_wide(text, wide))
            return std::string();
        return boost::to_utf8(wide);
    } catch (...) {
        return std::string();
    }
}

namespace experimental {

std::u16string utf8_to_utf16(const std::string& text)
{
    return conv::utf_to_utf<char16_t>(text, conv::skip);
}

std::string utf16_to_utf8(const std::u16string& text)
{
    return conv::utf_to_utf<char>(text, conv::skip);
}

std::wstring utf8_to_wstring(const std::string& text)
{
    return quillmark::utf8_to_wstring(text);
}

std::string wstring_to_utf8(const std::wstring& text)
{
    return quillmark::wstring_to_utf8(text);
}

}  // namespace experimental

}  // namespace quillmark
