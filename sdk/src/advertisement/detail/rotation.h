#pragma once
// One ad of a context as the feed gives it, with its weight.

#include <cstdint>
#include <memory>
#include <string>

namespace quillmark::advertisement::details {

struct rotation {
    std::string id;
    std::string url;
    std::string text;
    std::string bannerUrl;
    std::uint32_t rate = 0;

    std::shared_ptr<rotation> clone() const { return std::make_shared<rotation>(*this); }
};

}  // namespace quillmark::advertisement::details
