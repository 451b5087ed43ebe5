/*
 * These tests cover HttpApplicationContext, which bundles an IO context, a bandwidth meter,
 * connection settings, an optional session and a common header list that carries the user agent.
 * Copies share the IO context and the meter. Each copy gets its own settings object, copied
 * without signal connections, and its own clone of the session. Copies start with no headers and
 * so with no user agent. The thread behind the IO context survives moves and handler exceptions,
 * and only the destruction of the last copy stops and joins it.
 */
#include "http/http_application_context.h"

#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "http/http_bandwidth.h"
#include "http/http_connection_settings.h"
#include "http/http_session_emulator.h"
#include "http/io_wait.h"
#include "http/session_cookies.h"
#include "support/test_support.h"

using quillmark::http::HttpApplicationContext;
using quillmark::http::HttpConnectionSettings;
using quillmark::http::HttpHeaders;
using quillmark::http::HttpProxySettings;
using quillmark::http::HttpSessionEmulator;
using quillmark::http::ProxyType;

namespace {

// A recognisable agent string; only equality with it is ever checked.
const char kAgent[] = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_13_6)";

}  // namespace

TEST(HttpApplicationContext, FreshContextHasDefaultsAndNoSession) {
    // The braces pass an empty error handler, as the later test does explicitly with a default
    // boost::function.
    HttpApplicationContext context({});
    ASSERT_TRUE(context.connectionSettings());
    const HttpConnectionSettings& settings = *context.connectionSettings();
    EXPECT_EQ(settings.proxy.type, ProxyType::Http);
    EXPECT_EQ(settings.proxy.address, "");
    // The default port is the service name "http", not a number.
    EXPECT_EQ(settings.proxy.port, "http");
    EXPECT_TRUE(settings.proxy.enabled);
    EXPECT_EQ(settings.openTimeoutMs, 120000);
    EXPECT_EQ(settings.readTimeoutMs, 120000);
    EXPECT_EQ(settings.throttleWaitMs, 100);
    // The default limit is the largest 64-bit unsigned value.
    EXPECT_EQ(settings.maxRedirects, 18446744073709551615u);
    EXPECT_FALSE(context.session());
    EXPECT_TRUE(context.commonHeaders().empty());
    EXPECT_EQ(context.userAgent(), "");
    // Even a fresh context owns a meter, and with no limit set it reports no excess.
    ASSERT_TRUE(context.bandwidth());
    EXPECT_FALSE(context.bandwidth()->exceedBandwidth());
}

// What a copy shares, what it owns and what it leaves behind; copy construction and
// copy assignment alike.
TEST(HttpApplicationContext, CopySharesThreadAndMeterButOwnsSettingsAndStartsWithoutHeaders) {
    HttpApplicationContext original({});
    // Each field set below differs from its default, and a slot is connected, so each copy can
    // show which parts it carried over.
    original.userAgent(kAgent);
    original.connectionSettings()->proxy.address = "proxy.local";
    original.connectionSettings()->proxy.type = ProxyType::Socks5;
    original.connectionSettings()->readTimeoutMs = 5000;
    original.connectionSettings()->maxRedirects = 3;
    original.connectionSettings()->proxyChanged.connect([](const HttpProxySettings&) {});

    HttpApplicationContext assigned({});
    // The assigned context first had a thread and meter of its own, so this checks that assignment
    // swaps them for the original's.
    assigned = original;
    HttpApplicationContext constructed(original);
    for (HttpApplicationContext* copy : {&constructed, &assigned}) {
        SCOPED_TRACE(copy == &constructed ? "copy constructed" : "copy assigned");
        // The user agent is read from the header list, as the header tests below show, so a copy
        // without headers also has an empty agent.
        EXPECT_EQ(copy->userAgent(), "");
        EXPECT_TRUE(copy->commonHeaders().empty());
        EXPECT_EQ(&copy->ioContext(), &original.ioContext());
        EXPECT_EQ(copy->bandwidth(), original.bandwidth());

        const auto settings = copy->connectionSettings();
        ASSERT_TRUE(settings);
        // The copy has a distinct settings object holding the same values.
        EXPECT_NE(settings, original.connectionSettings());
        EXPECT_EQ(settings->proxy.address, "proxy.local");
        EXPECT_EQ(settings->proxy.type, ProxyType::Socks5);
        EXPECT_EQ(settings->readTimeoutMs, 5000);
        EXPECT_EQ(settings->maxRedirects, 3u);
        // Connections to proxyChanged are not copied along with the values.
        EXPECT_EQ(settings->proxyChanged.num_slots(), 0u);

        // A write through the copy's settings must not reach the original's.
        settings->openTimeoutMs = 1;
        EXPECT_EQ(original.connectionSettings()->openTimeoutMs, 120000);
    }
    // Being copied from leaves the original's headers and agent intact.
    EXPECT_EQ(original.userAgent(), kAgent);
}

TEST(HttpApplicationContext, SettingsHandedInAreSharedAndAMissingOneStaysMissing) {
    HttpApplicationContext first({});
    HttpApplicationContext second({});
    const auto shared = boost::make_shared<HttpConnectionSettings>();
    // Settings handed in by pointer are shared as they are, not copied, so a later change shows
    // through both contexts.
    first.connectionSettings(shared);
    second.connectionSettings(shared);
    shared->throttleWaitMs = 7;
    EXPECT_EQ(first.connectionSettings()->throttleWaitMs, 7);
    EXPECT_EQ(second.connectionSettings()->throttleWaitMs, 7);

    // A null settings pointer stays null in a copy instead of being replaced by defaults.
    first.connectionSettings(nullptr);
    const HttpApplicationContext copy(first);
    EXPECT_FALSE(copy.connectionSettings());
}

// When no User-Agent field exists, one is appended. Otherwise the value is replaced where the
// field stands, keeping that field's spelling. Only the first match changes, even when a second
// differently cased field follows.
TEST(HttpApplicationContext, UserAgentReplacesAFieldOfAnyCaseInPlace) {
    const struct {
        const char* name;
        HttpHeaders before;
        HttpHeaders after;
    } cases[] = {
        {"no such field", {{"Accept", "*/*"}}, {{"Accept", "*/*"}, {"User-Agent", kAgent}}},
        {"lower-case field", {{"user-agent", "old"}, {"Accept", "*/*"}}, {{"user-agent", kAgent}, {"Accept", "*/*"}}},
        {"first of two", {{"USER-AGENT", "a"}, {"User-Agent", "b"}}, {{"USER-AGENT", kAgent}, {"User-Agent", "b"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpApplicationContext context({});
        context.commonHeaders(c.before);
        context.userAgent(kAgent);
        EXPECT_EQ(context.userAgent(), kAgent);
        const HttpHeaders& headers = context.commonHeaders();
        ASSERT_EQ(headers.size(), c.after.size());
        for (std::size_t i = 0; i < headers.size(); ++i) {
            EXPECT_EQ(headers[i].name, c.after[i].name);
            EXPECT_EQ(headers[i].value, c.after[i].value);
        }
    }
}

TEST(HttpApplicationContext, AssigningItsOwnHeadersChangesNothing) {
    HttpApplicationContext context({});
    context.commonHeaders({{"Accept", "*/*"}, {"User-Agent", kAgent}});
    // The argument refers to the context's own header list, so the setter must not clear it before
    // reading from it.
    context.commonHeaders(context.commonHeaders());
    ASSERT_EQ(context.commonHeaders().size(), 2u);
    EXPECT_EQ(context.userAgent(), kAgent);
}

TEST(HttpApplicationContext, CopyGetsASessionOfItsOwn) {
    HttpApplicationContext withoutSession({});
    const HttpApplicationContext emptyCopy(withoutSession);
    EXPECT_FALSE(emptyCopy.session());

    HttpApplicationContext original({});
    original.session(HttpSessionEmulator::create());
    // The original learns a cookie before the copy is made, so the copy's clone must carry it.
    original.session()->processResponse(qmtest::responseWithCookie("http://a.example/login", "sid", "1"));
    const HttpApplicationContext copy(original);
    ASSERT_TRUE(copy.session());
    EXPECT_NE(copy.session(), original.session());
    // The clone starts with what the original knew, then each learns on its own.
    EXPECT_EQ(qmtest::cookieFor(copy.session(), "http://a.example/"), "sid=1");
    copy.session()->processResponse(qmtest::responseWithCookie("http://b.example/login", "token", "2"));
    EXPECT_EQ(qmtest::cookieFor(copy.session(), "http://b.example/"), "token=2");
    // For this host the original answers with cookieFor's "-", unlike the copy, so the copy's
    // later cookie did not reach it.
    EXPECT_EQ(qmtest::cookieFor(original.session(), "http://b.example/"), "-");
}

TEST(HttpApplicationContext, MovedContextKeepsItsThread) {
    HttpApplicationContext original({});
    original.userAgent(kAgent);
    boost::asio::io_context* io = &original.ioContext();
    HttpApplicationContext moved(std::move(original));
    EXPECT_EQ(&moved.ioContext(), io);
    EXPECT_EQ(moved.userAgent(), kAgent);
    HttpApplicationContext assigned({});
    assigned = std::move(moved);
    EXPECT_EQ(&assigned.ioContext(), io);
    // After two moves the same IO context is still served by the running thread.
    EXPECT_TRUE(qmtest::servedBy(assigned.ioContext()));
}

TEST(HttpApplicationContext, ExceptionsOfHandlersReachTheContextsHandler) {
    std::promise<void> reported;
    HttpApplicationContext context([&reported](boost::exception_ptr error) {
        // Only a non-null error fulfils the promise.
        if (error)
            reported.set_value();
    });
    qmtest::ConsoleCapture console;
    // The handler throws on the context's thread. The context catches the exception and passes it
    // to the handler given above, and the test allows kGenerous for this to happen.
    boost::asio::post(context.ioContext(), [] { throw std::runtime_error("boom"); });
    ASSERT_EQ(reported.get_future().wait_for(qmtest::kGenerous), std::future_status::ready);
    // The thread goes on serving after a handler has thrown.
    EXPECT_TRUE(qmtest::servedBy(context.ioContext()));
}

// Only the last copy stops the thread, and its destructor returns once the thread has ended.
TEST(HttpApplicationContext, LastCopyStopsAndJoinsTheThread) {
    qmtest::ConsoleCapture console;
    auto last = std::make_unique<HttpApplicationContext>(boost::function<void(boost::exception_ptr)>());
    {
        // Both copies are destroyed at the end of this block. The thread must keep running,
        // because last still refers to it.
        const HttpApplicationContext other(*last);
        const HttpApplicationContext another(*last);
    }
    ASSERT_TRUE(qmtest::servedBy(last->ioContext()));
    // Destroying the last copy stops the thread and returns only after it has ended, so its report
    // is already on the console.
    last.reset();
    console.finish();
    // Exactly one line is expected: the thread's closing report, starting with "IO thread: " and
    // giving how many handlers ran.
    const auto lines = qmtest::split_lines(console.out());
    ASSERT_EQ(lines.size(), 1u) << console.out();
    EXPECT_EQ(lines[0].rfind("IO thread: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" handlers were executed"), std::string::npos) << lines[0];
}
