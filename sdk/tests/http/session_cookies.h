#pragma once
// Teaching a session cookies and reading back the "Cookie" field it adds.

#include <string>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "http/http_headers.h"
#include "http/http_session_emulator.h"
#include "http/http_simple_response.h"

namespace qmtest {

inline quillmark::http::HttpSimpleResponse responseWithCookie(const std::string& url, const std::string& name,
                                                             const std::string& value) {
    quillmark::http::HttpSimpleResponse response;
    response.url = url;
    // Through the map itself: an empty value has to reach the session to remove the cookie.
    response.cookies[name] = value;
    return response;
}

// The "Cookie" field that the session adds to an empty request for `url`; "-" when it adds no field.
inline std::string cookieFor(const boost::shared_ptr<quillmark::http::HttpSessionEmulator>& session,
                             const std::string& url) {
    const quillmark::http::HttpHeaders headers =
        quillmark::http::HttpSessionUpdateHeaders(session, url, quillmark::http::HttpHeaders());
    if (headers.empty())
        return "-";
    EXPECT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].name, "Cookie");
    return headers[0].value;
}

}  // namespace qmtest
