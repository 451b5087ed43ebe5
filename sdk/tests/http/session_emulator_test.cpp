/*
 * Checks that a session keeps cookies in one jar per host, spelled exactly as the URL writes it,
 * and hands them to later requests and header lists. Cookies enter a session through
 * `processResponse`. They leave through `updateRequest` and `HttpSessionUpdateHeaders`, which with
 * a null session return the headers as given. Empty values and `reset` remove cookies, and clones
 * copy the jars and then go their own way. As the expectations show, `cookieFor` yields "-" when a
 * jar holds nothing for the URL.
 */
#include "http/http_session_emulator.h"

#include <atomic>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "http/io_wait.h"
#include "http/session_cookies.h"

using quillmark::http::HttpCookies;
using quillmark::http::HttpHeaders;
using quillmark::http::HttpSessionEmulator;
using quillmark::http::HttpSessionProcessHeaders;
using quillmark::http::HttpSessionUpdateHeaders;
using quillmark::http::HttpSimpleRequest;

using qmtest::cookieFor;
using qmtest::responseWithCookie;

TEST(HttpSessionEmulator, WithoutASessionHeadersPassUnchanged) {
    const HttpHeaders headers{{"Accept", "*/*"}, {"Cookie", "a=b"}};
    // A null session must be tolerated: the list comes back with both fields, in order, and with
    // the Cookie value untouched.
    const HttpHeaders result = HttpSessionUpdateHeaders(nullptr, "http://a.example/", headers);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[1].value, "a=b");
    // This call has no result to compare; it passes by returning without failing on the null
    // session.
    HttpSessionProcessHeaders(nullptr, "http://a.example/", headers);
}

// The jar of a host is the host as written in the URL; URLs without one share a jar.
TEST(HttpSessionEmulator, KeepsOneJarPerHostAsWritten) {
    // `learntFrom` is the URL the response came from, `askedFor` the URL whose cookies are read
    // back, and `cookie` the expected Cookie value, or "-" for none.
    const struct {
        const char* learntFrom;
        const char* askedFor;
        const char* cookie;
    } cases[] = {
        {"http://a.example/login", "http://a.example/other/path?q=1", "sid=1"},
        {"http://a.example/login", "https://a.example/", "sid=1"},
        {"http://a.example/login", "http://a.example:8080/", "sid=1"},
        {"http://a.example:8080/login", "http://a.example/", "sid=1"},
        {"http://user:pw@a.example/login", "http://a.example/", "sid=1"},
        {"http://a.example/login", "http://A.example/", "-"},
        {"http://A.EXAMPLE/login", "http://A.EXAMPLE/x", "sid=1"},
        {"http://a.example/login", "http://b.example/", "-"},
        {"http://a.example/login", "http://sub.a.example/", "-"},
        {"http://a.example/login", "not a url", "-"},
        {"not a url", "file:///tmp/x", "sid=1"},
        {"not a url", "http://a.example/", "-"},
    };
    // Each case gets a fresh session, so no jar carries over. The cases show that path, query,
    // scheme, port and user info don't matter, while letter case and subdomains do. A string that
    // isn't a URL shares its jar with a file URL, since neither has a host.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.learntFrom) + " -> " + c.askedFor);
        const auto session = HttpSessionEmulator::create();
        session->processResponse(responseWithCookie(c.learntFrom, "sid", "1"));
        EXPECT_EQ(cookieFor(session, c.askedFor), c.cookie);
    }
}

TEST(HttpSessionEmulator, EmptyValueRemovesACookieAndResetForgetsEveryJar) {
    const auto session = HttpSessionEmulator::create();
    session->processResponse(responseWithCookie("http://a.example/", "sid", "1"));
    session->processResponse(responseWithCookie("http://a.example/", "theme", "dark"));
    session->processResponse(responseWithCookie("http://b.example/", "sid", "2"));
    // An empty value deletes only "sid" from a.example's jar: "theme" stays there, and b.example's
    // "sid=2" is in another jar.
    session->processResponse(responseWithCookie("http://a.example/", "sid", ""));
    EXPECT_EQ(cookieFor(session, "http://a.example/"), "theme=dark");
    EXPECT_EQ(cookieFor(session, "http://b.example/"), "sid=2");

    // `reset` empties every jar, not only the last one written.
    session->reset();
    EXPECT_EQ(cookieFor(session, "http://a.example/"), "-");
    EXPECT_EQ(cookieFor(session, "http://b.example/"), "-");
}

TEST(HttpSessionEmulator, RequestsGetTheJarOverTheirOwnCookies) {
    const auto session = HttpSessionEmulator::create({{"a.example", HttpCookies({"sid", "jar"})}});
    HttpSimpleRequest request;
    request.url = "http://a.example/";
    request.cookies.SetCookie("sid", "own");
    request.cookies.SetCookie("lang", "de");
    session->updateRequest(request);
    EXPECT_EQ(request.cookies.GetValue("sid"), "jar");
    EXPECT_EQ(request.cookies.GetValue("lang"), "de");

    // A cookie field already in the list keeps its cookies and gets the jar's after them.
    const HttpHeaders headers =
        HttpSessionUpdateHeaders(session, "http://a.example/", HttpHeaders{{"Cookie", "lang=de"}});
    // No second Cookie field is added: the jar's pairs are appended to the existing field after ";
    // ".
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].value, "lang=de; sid=jar");
}

// The response record made from a URL and headers carries no cookies: "Set-Cookie"
// fields teach the session nothing.
TEST(HttpSessionEmulator, ProcessHeadersIgnoresSetCookieFields) {
    const auto session = HttpSessionEmulator::create();
    HttpSessionProcessHeaders(session, "http://a.example/", HttpHeaders{{"Set-Cookie", "sid=1; Path=/"}});
    EXPECT_EQ(cookieFor(session, "http://a.example/"), "-");
}

TEST(HttpSessionEmulator, RedirectsAreFollowed) {
    const auto session = HttpSessionEmulator::create();
    // Only the return value is checked: a response carrying a Location header is reported as one
    // to follow.
    EXPECT_TRUE(session->processRedirect(HttpHeaders{{"Location", "http://b.example/"}}));
}

TEST(HttpSessionEmulator, ClonesAreIndependent) {
    const auto original = HttpSessionEmulator::create({{"a.example", HttpCookies({"sid", "1"})}});
    const auto clone = original->clone();
    // The clone is a distinct object that starts with the original's jar. The writes below go to
    // one side only and must not show up in the other.
    ASSERT_NE(clone, original);
    EXPECT_EQ(cookieFor(clone, "http://a.example/"), "sid=1");
    clone->processResponse(responseWithCookie("http://a.example/", "sid", "2"));
    original->processResponse(responseWithCookie("http://b.example/", "k", "v"));
    EXPECT_EQ(cookieFor(original, "http://a.example/"), "sid=1");
    EXPECT_EQ(cookieFor(clone, "http://a.example/"), "sid=2");
    EXPECT_EQ(cookieFor(clone, "http://b.example/"), "-");
}

// Writers, readers and clones from several threads on one locked session.
TEST(HttpSessionEmulator, LockedSessionIsSafeToShare) {
    // Each thread writes only its own host, so the read right after a write must see exactly that
    // round's value even while the other threads write, read and clone.
    const auto session = HttpSessionEmulator::create();
    const int kThreads = 4;
    const int kRounds = 300;
    std::atomic<int> ready{0};
    std::vector<std::future<void>> workers;
    for (int t = 0; t < kThreads; ++t) {
        // The lambda captures `t` by value, because the loop variable changes before the threads
        // run. Everything else is captured by reference and outlives the threads, since they are
        // all waited for below.
        workers.push_back(std::async(std::launch::async, [&, t] {
            ++ready;
            // A spin barrier: no thread starts its rounds until all four have started, so their
            // calls overlap.
            while (ready < kThreads)
                std::this_thread::yield();
            const std::string host = "http://h" + std::to_string(t) + ".example/";
            for (int i = 0; i < kRounds; ++i) {
                session->processResponse(responseWithCookie(host, "n", std::to_string(i)));
                const std::string seen = HttpSessionUpdateHeaders(session, host, HttpHeaders()).GetHeader("Cookie");
                EXPECT_EQ(seen, "n=" + std::to_string(i));
                HttpSessionProcessHeaders(session, "http://other.example/", HttpHeaders{{"Accept", "*/*"}});
                // At i = 0, 50, …, 250 each thread clones, six times in all, which reads the jars
                // while other threads write them; the clone is dropped at once.
                if (i % 50 == 0)
                    session->clone();
            }
        }));
    }
    // A bounded wait, so a deadlock fails the test instead of hanging it.
    for (auto& worker : workers)
        ASSERT_EQ(worker.wait_for(qmtest::kGenerous), std::future_status::ready);
    // After 300 rounds each host's jar must hold its last value, "n=299".
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(cookieFor(session, "http://h" + std::to_string(t) + ".example/"),
                  "n=" + std::to_string(kRounds - 1));
}
