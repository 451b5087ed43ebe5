#include "http/detail/authorization.h"

#include <boost/archive/iterators/base64_from_binary.hpp>
#include <boost/archive/iterators/transform_width.hpp>

namespace quillmark::http::detail::authorization {

std::string createBasicToken(const std::string& user, const std::string& password) {
    using namespace boost::archive::iterators;
    using Base64 = base64_from_binary<transform_width<std::string::const_iterator, 6, 8>>;
    const std::string joined = user + ":" + password;
    // The iterators fill the last group with zero bits; the padding is ours to add.
    std::string token = "Basic " + std::string(Base64(joined.begin()), Base64(joined.end()));
    token.append((3 - joined.size() % 3) % 3, '=');
    return token;
}

}  // namespace quillmark::http::detail::authorization
