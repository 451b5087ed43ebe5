/*
 * Builds the trace-log text of a Beast request or response header: the start line, then each field
 * as name, colon and value, with the four credential and cookie fields masked, and a closing blank
 * line.
 */
#include "http/detail/trace_text.h"

#include <boost/beast/http/field.hpp>

namespace quillmark::http::detail {

namespace http = boost::beast::http;

namespace {

const char kMask[] = "***";

bool isSecret(http::field name) {
    return name == http::field::authorization || name == http::field::proxy_authorization ||
           name == http::field::cookie || name == http::field::set_cookie;
}

void append(std::string& text, boost::beast::string_view part) {
    text.append(part.data(), part.size());
}

// Beast keeps the version as major times ten plus minor, so 11 becomes "HTTP/1.1" and 10 becomes
// "HTTP/1.0".
std::string version(unsigned number) {
    return "HTTP/" + std::to_string(number / 10) + "." + std::to_string(number % 10);
}

// Takes the start line by value and appends to it, so the string each caller moves in is reused.
std::string withFields(std::string text, const http::fields& fields) {
    for (const auto& field : fields) {
        append(text, field.name_string());
        text.append(": ");
        if (isSecret(field.name()))
            text.append(kMask);
        else
            append(text, field.value());
        text.append("\r\n");
    }
    return text.append("\r\n");
}

}  // namespace

std::string traceText(const http::request_header<>& header) {
    std::string line(header.method_string());
    line.append(" ");
    append(line, header.target());
    line.append(" ").append(version(header.version())).append("\r\n");
    return withFields(std::move(line), header);
}

std::string traceText(const http::response_header<>& header) {
    std::string line = version(header.version()) + " " + std::to_string(header.result_int()) + " ";
    append(line, header.reason());
    line.append("\r\n");
    return withFields(std::move(line), header);
}

}  // namespace quillmark::http::detail
