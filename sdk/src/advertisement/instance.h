#pragma once
// One ad chosen by the provider: its id, link, text, banner link and data.
// Independent of the provider that made it.

#include <string>
#include <vector>

#include "media/interface_base.h"

namespace quillmark::advertisement {

class instance : private interface_base {
public:
    virtual const std::string& id() const = 0;
    virtual const std::string& url() const = 0;
    // Empty when the text is not valid UTF-8.
    virtual const std::wstring& text() const = 0;
    virtual const std::string& text_utf8() const = 0;
    virtual const std::string& banner_url() const = 0;
    // Always empty: the banner is fetched by the caller from banner_url().
    virtual const std::vector<unsigned char>& data() const = 0;
    virtual ~instance() = default;
};

}  // namespace quillmark::advertisement
