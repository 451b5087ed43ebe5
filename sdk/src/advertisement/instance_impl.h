/*
 * Holds every value of an ad in its own members and returns them by reference, so the instance
 * needs nothing from the provider or rotation after construction.
 */
#pragma once
// The ad that the provider hands out: a copy of one rotation's values.

#include <string>
#include <vector>

#include "advertisement/instance.h"

namespace quillmark::advertisement {

class instance_impl : public instance {
public:
    // The text is taken by reference because the constructor both converts it and copies it.
    instance_impl(std::string id, std::string url, const std::string& text, std::string bannerUrl);

    const std::string& id() const override { return id_; }
    const std::string& url() const override { return url_; }
    const std::wstring& text() const override { return text_; }
    const std::string& text_utf8() const override { return textUtf8_; }
    const std::string& banner_url() const override { return bannerUrl_; }
    const std::vector<unsigned char>& data() const override { return data_; }

private:
    std::string id_;
    std::string url_;
    std::wstring text_;
    std::string textUtf8_;
    std::string bannerUrl_;
    std::vector<unsigned char> data_;
};

}  // namespace quillmark::advertisement
