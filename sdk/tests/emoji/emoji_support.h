#pragma once
// Helpers of the emoji tests: UTF-16 text from code points, exact-size buffers
// (so that AddressSanitizer sees any read past the end), and a slow reference
// matcher to check the generated one against.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <QChar>
#include <QString>
#include <gtest/gtest.h>

#include "emoji/emoji_table.h"

namespace emojitest {

constexpr char16_t VS16 = 0xFE0F;

// Tests that need the item list.
class WithTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() { quillmark::Emoji::Init(); }
};

inline std::u16string utf16(std::initializer_list<char32_t> points) {
    std::u16string units;
    for (char32_t p : points) {
        if (p >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 | ((p - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 | ((p - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(p));
        }
    }
    return units;
}

inline std::u16string units(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.constData()), text.size());
}

inline std::u16string withoutSelectors(std::u16string text) {
    text.erase(std::remove(text.begin(), text.end(), VS16), text.end());
    return text;
}

// The units of `text` with U+FE0F after every one.
inline std::u16string selectorAfterEach(const std::u16string& text) {
    std::u16string result;
    for (char16_t u : text) {
        result.push_back(u);
        result.push_back(VS16);
    }
    return result;
}

// A copy of the text on the heap, exactly as long as the text.
class Buffer {
public:
    explicit Buffer(const std::u16string& text) : units_(text.begin(), text.end()) {}
    const QChar* begin() const { return reinterpret_cast<const QChar*>(units_.data()); }
    const QChar* end() const { return begin() + units_.size(); }

private:
    std::vector<char16_t> units_;
};

struct Match {
    int item;  // 1-based; 0 for none
    int length;
    bool operator==(const Match& other) const { return item == other.item && length == other.length; }
};

inline std::ostream& operator<<(std::ostream& out, const Match& m) {
    return out << "{item " << m.item << ", length " << m.length << "}";
}

// The longest id without U+FE0F that the text spells when at most one U+FE0F
// after each unit is passed over. Needs Init.
class ReferenceMatcher {
public:
    ReferenceMatcher() {
        for (int k = 0; const quillmark::Emoji::One* one = quillmark::Emoji::ByIndex(k); ++k) {
            const std::u16string bare = withoutSelectors(units(one->id));
            items_[bare] = k + 1;
            longest_ = std::max(longest_, bare.size());
        }
    }

    std::size_t size() const { return items_.size(); }

    Match find(const char16_t* begin, const char16_t* end) const {
        std::u16string spelled;
        std::vector<int> ends;
        for (const char16_t* p = begin; p < end && spelled.size() < longest_;) {
            spelled.push_back(*p++);
            if (p < end && *p == VS16)
                ++p;
            ends.push_back(static_cast<int>(p - begin));
        }
        for (std::size_t n = spelled.size(); n > 0; --n) {
            const auto found = items_.find(spelled.substr(0, n));
            if (found != items_.end())
                return {found->second, ends[n - 1]};
        }
        return {0, 0};
    }

    Match find(const std::u16string& text) const { return find(text.data(), text.data() + text.size()); }

private:
    std::map<std::u16string, int> items_;
    std::size_t longest_ = 0;
};

}  // namespace emojitest
