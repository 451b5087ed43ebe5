// http_fetch [--sync|--async] [-v] URL
//
// Fetches one URL through the HTTP client with its default connection
// settings but for the program's redirect limit, blocking on this thread (--sync, the default) or through a
// download on the HTTP context's I/O thread (--async). The body goes to standard output (decompressed); with -v the
// status line, the header fields and the client's warnings go to standard
// error. Exit status: 0 when a 2xx response was read whole, 1 when the
// exchange failed (transport error, refused redirect, error status, body over
// the cap), 2 for a wrong command line.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <iostream>
#include <string>

#include <boost/beast/http/status.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/trivial.hpp>
#include <boost/make_shared.hpp>

#include "http/http_application_context.h"
#include "http/http_connection_settings.h"
#include "http/http_downloader_helper.h"
#include "http/http_downloader_helper_async.h"
#include "http/http_error_categories.h"
#include "http/http_headers.h"
#include "tool_support.h"

namespace {

// As the program sets it: a redirect loop ends at once instead of at the deadline.
constexpr std::size_t kMaxRedirects = 20;

int usage() {
    std::cerr << "usage: http_fetch [--sync|--async] [-v] URL\n";
    return 2;
}

// The status that the response header carried: a non-200 status travels as an
// error of the library's HTTP category.
unsigned statusOf(const quillmark::http::HttpSimpleResponse& response) {
    const boost::system::error_code status = response.httpError ? *response.httpError : response.error;
    if (status.category() == quillmark::http::get_http_error_category())
        return static_cast<unsigned>(status.value());
    return response.headers.empty() ? 0 : 200;
}

void printHeader(const quillmark::http::HttpSimpleResponse& response) {
    const unsigned status = statusOf(response);
    if (status == 0)
        return;
    std::cerr << status << ' ' << boost::beast::http::obsolete_reason(boost::beast::http::int_to_status(status))
              << '\n';
    for (const auto& field : response.headers)
        std::cerr << field.name << ": " << field.value << '\n';
    std::cerr << '\n';
}

// The error's own text, with the cause where the code alone hides it.
std::string failure(const quillmark::http::HttpSimpleResponse& response) {
    const std::string text = response.error.message();
    // A redirect status reaches the end only past the redirect limit.
    const unsigned status = statusOf(response);
    if (status >= 300 && status < 400 && response.error.category() == quillmark::http::get_http_error_category() &&
        !quillmark::http::GetHttpHeaderValue(response.headers, "Location").empty())
        return "more than " + std::to_string(kMaxRedirects) + " redirects (" + text + ")";
    // What the library reports for a body its decoders refuse.
    if (response.error == boost::system::errc::bad_address)
        return "the body does not decode (" + text + ")";
    return text;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Success only for a 200 whose body was read whole.
bool fetchSync(const std::string& url, quillmark::http::HttpSimpleResponse& response) {
    const auto settings = boost::make_shared<quillmark::http::HttpConnectionSettings>();
    settings->maxRedirects = kMaxRedirects;
    quillmark::http::HttpDownloaderHelper helper(settings, quillmark::http::HttpHeaders(), {});
    const bool ok = helper.DownloadPage(url);
    response = helper.GetResponse();
    return ok;
}

bool fetchAsync(const std::string& url, quillmark::http::HttpSimpleResponse& response) {
    quillmark::http::HttpApplicationContext context({});
    context.connectionSettings()->maxRedirects = kMaxRedirects;
    std::promise<bool> done;
    quillmark::http::HttpDownloaderHelperAsync::create(context)->DownloadPage(
        [&](boost::shared_ptr<quillmark::http::HttpDownloaderHelperAsync> self, bool ok) {
            response = self->GetResponse();
            done.set_value(ok);
        },
        url);
    const bool ok = done.get_future().get();
    // An error status travels apart from the end of the transfer here.
    if (ok && *response.httpError)
        response.error = *response.httpError;
    return ok && !*response.httpError;
}

}  // namespace

int main(int argc, char** argv) {
    bool verbose = false;
    bool async = false;
    std::string url;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sync") == 0 || std::strcmp(argv[i], "--async") == 0)
            async = argv[i][2] == 'a';
        else if (std::strcmp(argv[i], "-v") == 0)
            verbose = true;
        else if (argv[i][0] == '-' || !url.empty())
            return usage();
        else
            url = argv[i];
    }
    if (url.empty())
        return usage();

    if (verbose) {
        qmtool::log_to_standard_error();
        boost::log::core::get()->set_filter(boost::log::trivial::severity >= boost::log::trivial::warning);
    } else {
        boost::log::core::get()->set_logging_enabled(false);
    }

    // Standard output carries the body alone: what else the process prints
    // there (the I/O thread's report when it stops) goes to standard error.
    const int body = ::dup(STDOUT_FILENO);
    if (body < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 1;

    quillmark::http::HttpSimpleResponse response;
    const bool ok = async ? fetchAsync(url, response) : fetchSync(url, response);
    if (verbose)
        printHeader(response);
    const bool written = writeAll(body, response.content);
    ::close(body);
    if (!ok) {
        std::cerr << "http_fetch: " << failure(response) << '\n';
        return 1;
    }
    return written ? 0 : 1;
}
