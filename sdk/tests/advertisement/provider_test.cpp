// The provider end to end: the feed served by a peer on 127.0.0.1, fetched on
// the provider's thread, and the outcome as the callback reports it.

#include "advertisement/provider.h"

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "advertisement/detail/create_provider.h"
#include "advertisement/detail/fetch_registry.h"
#include "http/gated_peer.h"
#include "http/http_application_context.h"
#include "http/log_records.h"
#include "support/waiting.h"

namespace {

using quillmark::advertisement::instance;
using quillmark::advertisement::provider;

// One group whose region, locale, app and os admit the values fetch passes. "main" holds a
// complete ad; "bad-text" holds an ftp link, which is not a web link, and text bytes that text()
// turns into nothing while text_utf8() returns them as given.
const char kFeed[] =
    "<ads><group region='GB, US' locale='en'><app id='conv' os='linux-64'>"
    "<context id='main'><ad id='sale' rate='1'><url>https://example.test/sale</url>"
    "<text>Gr\xC3\xBC\xC3\x9F" "e</text><bannerurl>https://example.test/sale.png</bannerurl></ad></context>"
    "<context id='bad-text'><ad id='odd' rate='1'><url>ftp://example.test/</url><text>\xC3(</text></ad></context>"
    "</app></group></ads>";

// A complete 200 response whose Content-Length is the body's size, with Connection: close, so the
// body's end is known; ok("") gives Content-Length: 0.
std::string ok(const std::string& body, const char* type = "text/xml") {
    return std::string("HTTP/1.1 200 OK\r\nContent-Type: ") + type + "\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string repeated(const std::string& text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

// What one callback call delivered: the state, and the provider, which every failure case expects
// to be null.
struct Outcome {
    provider::State state;
    std::shared_ptr<provider> result;
};

class Provider : public ::testing::Test {
protected:
    // The outcomes of one get_async, once `calls` of them have arrived.
    std::vector<Outcome> fetch(const std::string& reply, std::size_t calls = 1, bool throwOnReady = false) {
        qmtest::GatedPeer peer(reply);
        peer.open(1);
        // Held by shared_ptr and captured by the callback, so a call that arrives after fetch has
        // given up and returned still finds the recorder alive.
        auto outcomes = std::make_shared<Recorder>(calls);
        auto arrived = outcomes->done.get_future();
        // The values after the URL are the running application's, matching kFeed's filters. The
        // callback records each call and, when asked, throws on Ready to exercise how the provider
        // treats a failing receiver.
        EXPECT_TRUE(provider::get_async(context_, peer.url("/feed.xml"), "conv", "linux-64", "3.0.1.936", "gb", "en",
                                        [outcomes, throwOnReady](provider::State state, std::shared_ptr<provider> p) {
                                            outcomes->add({state, std::move(p)});
                                            if (throwOnReady && state == provider::Ready)
                                                throw std::runtime_error("the receiver failed");
                                        }));
        // Bounded by kGenerous: if fewer calls arrive, the expectation fails and the calls seen so
        // far are returned instead of hanging.
        EXPECT_EQ(arrived.wait_for(qmtest::kGenerous), std::future_status::ready);
        return outcomes->taken();
    }

private:
    struct Recorder {
        explicit Recorder(std::size_t expected) : expected(expected) {}
        void add(Outcome outcome) {
            std::lock_guard<std::mutex> lock(mutex);
            outcomes.push_back(std::move(outcome));
            // `done` is set only when the count reaches exactly `expected`, so a later extra call
            // never sets the promise twice.
            if (outcomes.size() == expected)
                done.set_value();
        }
        std::vector<Outcome> taken() {
            std::lock_guard<std::mutex> lock(mutex);
            // Returns a copy under the lock, since the provider's thread may still be adding.
            return outcomes;
        }
        std::size_t expected;
        std::mutex mutex;
        std::vector<Outcome> outcomes;
        std::promise<void> done;
    };

    quillmark::http::HttpApplicationContext context_{{}};
};

TEST_F(Provider, ReadyWithTheFeedsAds) {
    const auto outcomes = fetch(ok(kFeed));
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_EQ(outcomes[0].state, provider::Ready);
    ASSERT_NE(outcomes[0].result, nullptr);
    const std::shared_ptr<instance> ad = outcomes[0].result->advertise("main");
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->id(), "sale");
    EXPECT_EQ(ad->url(), "https://example.test/sale");
    EXPECT_EQ(ad->text(), L"Gr\u00FC\u00DFe");
    EXPECT_EQ(ad->text_utf8(), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(ad->banner_url(), "https://example.test/sale.png");
    EXPECT_TRUE(ad->data().empty());

    // The ftp link is dropped to an empty url and the unconvertible text is empty as wide text,
    // yet the ad is still offered.
    const auto odd = outcomes[0].result->advertise("bad-text");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->url(), "");
    EXPECT_EQ(odd->text(), L"");
    EXPECT_EQ(odd->text_utf8(), "\xC3(");
    // Context ids the feed does not name, the empty id included, give no ad.
    EXPECT_EQ(outcomes[0].result->advertise("elsewhere"), nullptr);
    EXPECT_EQ(outcomes[0].result->advertise(""), nullptr);
}

TEST_F(Provider, ReportsFailures) {
    struct Case {
        const char* name;
        std::string reply;
        provider::State state;
    };
    // A status other than 200 is DownloadFailed even when its body is XML; a 200 whose body is
    // broken XML or HTML is ParseFailed.
    const Case cases[] = {
        {"error_page",
         "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 44\r\nConnection: close\r\n\r\n"
         "<html><body><h1>Not Found</h1></body></html>",
         provider::DownloadFailed},
        {"server_error_with_feed", "HTTP/1.1 500 Oops\r\nContent-Length: 5\r\nConnection: close\r\n\r\n<a/>\n",
         provider::DownloadFailed},
        {"malformed", ok("<ads><group>"), provider::ParseFailed},
        {"html_page", ok("<html><body><p>maintenance<br></body></html>", "text/html"), provider::ParseFailed},
        // Past the reader's bounds: refused as a feed that is not XML.
        {"too_deep", ok(repeated("<a>", 100) + repeated("</a>", 100)), provider::ParseFailed},
        {"million_empty_elements", ok("<ads>" + repeated("<a/>", 1000000) + "</ads>"), provider::ParseFailed},
        {"half_a_million_runs_of_text", ok("<ads>" + repeated("&a;x<!a>", 500000) + "</ads>"), provider::ParseFailed},
    };
    for (const Case& c : cases) {
        const auto outcomes = fetch(c.reply);
        ASSERT_EQ(outcomes.size(), 1u) << c.name;
        EXPECT_EQ(outcomes[0].state, c.state) << c.name;
        EXPECT_EQ(outcomes[0].result, nullptr) << c.name;
    }
}

// The id of an ad shown or clicked is an analytics label: an ad whose id is
// longer than 256 characters is left out, and logged.
TEST_F(Provider, LeavesOutAdsWithOverlongIds) {
    // 256 repetitions of a two-byte sequence: 512 bytes but 256 characters, so the bound counts
    // characters and this id is kept.
    const std::string atTheBound = repeated("\xC3\xA9", 256);
    // One context holding one ad of the given id at rate 1.
    const auto adIn = [](const char* context, const std::string& id) {
        return std::string("<context id='") + context + "'><ad id='" + id + "' rate='1'/></context>";
    };
    qmtest::LogRecords log;
    // 3 << 20 is 3145728 characters, the count the second refusal reports.
    const auto outcomes = fetch(ok("<ads><group><app>" + adIn("edge", atTheBound) + adIn("past", repeated("i", 257)) +
                                   adIn("huge", repeated("i", 3 << 20)) + "</app></group></ads>"));
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_EQ(outcomes[0].state, provider::Ready);
    const auto edge = outcomes[0].result->advertise("edge");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->id(), atTheBound);
    EXPECT_EQ(outcomes[0].result->advertise("past"), nullptr);
    EXPECT_EQ(outcomes[0].result->advertise("huge"), nullptr);
    // Keeps only records beginning with "ad refused" (rfind at 0 tests a prefix). The id at the
    // bound logs none, so exactly the two overlong ids appear, in feed order.
    std::vector<std::string> refusals;
    for (const auto& record : log.all())
        if (record.text.rfind("ad refused", 0) == 0)
            refusals.push_back(record.text);
    EXPECT_EQ(refusals, (std::vector<std::string>{"ad refused: id of 257 characters, more than 256",
                                                  "ad refused: id of 3145728 characters, more than 256"}));
}

TEST_F(Provider, EmptyFeedAnswersNothing) {
    // An empty body is Ready, not ParseFailed: a provider exists but has no ad for any context.
    const auto outcomes = fetch(ok(""));
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_EQ(outcomes[0].state, provider::Ready);
    ASSERT_NE(outcomes[0].result, nullptr);
    EXPECT_EQ(outcomes[0].result->advertise(""), nullptr);
    EXPECT_EQ(outcomes[0].result->advertise("main"), nullptr);
}

TEST_F(Provider, CallbackThrowingOnReadyHearsParseFailed) {
    // Waits for two calls: after the callback throws on Ready, the provider calls it again with
    // ParseFailed and no provider.
    const auto outcomes = fetch(ok(kFeed), 2, true);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].state, provider::Ready);
    EXPECT_EQ(outcomes[1].state, provider::ParseFailed);
    EXPECT_EQ(outcomes[1].result, nullptr);
}

// The registry going (at exit for the process-wide one) ends a fetch that
// waits on a peer that never answers, joins its thread and calls nothing.
TEST_F(Provider, StoppingEndsAHungFetch) {
    qmtest::GatedPeer silent;
    quillmark::http::HttpApplicationContext context({});
    // Held in an optional so the registry can be destroyed at a chosen moment, on another thread,
    // by reset().
    std::optional<quillmark::advertisement::details::fetch_registry> registry(std::in_place);
    std::mutex mutex;
    int calls = 0;
    ASSERT_TRUE(registry->start([&](quillmark::advertisement::details::fetch_control& control) {
        // Empty strings for every filter; the control handed over by the registry ties this fetch
        // to the registry's stop.
        quillmark::advertisement::create_provider(context, silent.url("/feed.xml"), "", "", "", "", "",
                                                  [&](provider::State, std::shared_ptr<provider>) {
                                                      std::lock_guard<std::mutex> lock(mutex);
                                                      ++calls;
                                                  },
                                                  control);
    }));
    // The request has reached the peer, so the stop below meets a fetch in progress rather than
    // one not yet sent.
    ASSERT_TRUE(silent.waitForArrivals(1));
    // Destroying on another thread lets a hang show as a timeout instead of blocking the test for
    // good.
    auto stopped = std::async(std::launch::async, [&] { registry.reset(); });
    ASSERT_EQ(stopped.wait_for(qmtest::kGenerous), std::future_status::ready);
    // Read under the same mutex the callback would take.
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(calls, 0);
}

TEST_F(Provider, StoppedRegistryStartsNothing) {
    quillmark::advertisement::details::fetch_registry registry;
    registry.stop_all();
    bool ran = false;
    // After stop_all, start refuses and never runs the function it is given.
    EXPECT_FALSE(registry.start([&](quillmark::advertisement::details::fetch_control&) { ran = true; }));
    EXPECT_FALSE(ran);
}

}  // namespace
