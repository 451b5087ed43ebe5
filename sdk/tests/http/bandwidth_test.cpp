#include "http/http_bandwidth.h"

#include <chrono>
#include <future>
#include <limits>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/make_shared.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include "http/detail/http_bandwidth_impl.h"
#include "http/io_wait.h"

using quillmark::http::HttpBandwidth;
using quillmark::http::detail::HttpBandwidthImpl;
using namespace std::chrono_literals;

namespace {

const double kNoLimit = std::numeric_limits<double>::max();

// A clock that moves only when the test says so; start() finds it at zero.
class ManualClock {
public:
    HttpBandwidthImpl::Clock function() {
        return [this] { return std::chrono::steady_clock::time_point(now_); };
    }
    void set(std::chrono::nanoseconds sinceStart) { now_ = sinceStart; }

private:
    std::chrono::nanoseconds now_{0};
};

// A meter on a context that nobody runs unless the test does: each run_one() is one tick.
struct MeterOnManualClock {
    explicit MeterOnManualClock(int periodMs = 1000)
        : meter(boost::make_shared<HttpBandwidthImpl>(io, periodMs, clock.function())) {
        meter->start();
    }
    void at(std::chrono::nanoseconds sinceStart) { clock.set(sinceStart); }

    ManualClock clock;
    boost::asio::io_context io;
    boost::shared_ptr<HttpBandwidthImpl> meter;
};

}  // namespace

TEST(HttpBandwidth, FreshMeterMeasuresNothingAndHasNoLimit) {
    boost::asio::io_context io;
    auto meter = HttpBandwidth::create(io, 1000);
    EXPECT_EQ(meter->currentBandwidth(), 0.0);
    EXPECT_EQ(meter->getMaxBandwidth(), kNoLimit);
    EXPECT_FALSE(meter->exceedBandwidth());
}

// The rate is the window's bytes over its age in whole milliseconds; reports within the
// first millisecond leave it as it was.
TEST(HttpBandwidth, RateOfTheReportsSinceTheWindowStart) {
    struct Report {
        std::chrono::nanoseconds at;
        unsigned long long bytes;
    };
    const struct {
        const char* name;
        std::vector<Report> reports;
        double expected;
    } cases[] = {
        {"quarter second", {{250ms, 500000}}, 2000000.0},
        {"within the first millisecond", {{999999ns, 1000}}, 0.0},
        {"exactly one millisecond", {{1ms, 1000}}, 1000000.0},
        {"partial milliseconds dropped", {{1999999ns, 1000}}, 1000000.0},
        {"reports add up in one window", {{100ms, 1000}, {200ms, 1000}}, 10000.0},
        {"first report too early, second counts both", {{0ns, 4000}, {2ms, 2000}}, 3000000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeterOnManualClock m;
        for (const auto& report : c.reports) {
            m.at(report.at);
            m.meter->notifyReceived(report.bytes);
        }
        EXPECT_EQ(m.meter->currentBandwidth(), c.expected);
    }
}

// A tick closes a window at least a millisecond old: the next one starts then with no bytes,
// and the last rate stays visible until a report in the new window.
TEST(HttpBandwidth, TickStartsANewWindowOnceOneIsAMillisecondOld) {
    const struct {
        const char* name;
        std::chrono::nanoseconds reportAndTickAt;
        double rateAfterTick;
        std::chrono::nanoseconds laterReportAt;
        double rateAfterLaterReport;
    } cases[] = {
        // 100,000 bytes 500 ms into the new window; 600,000 over 750 ms had the window stayed.
        {"window closed", 250ms, 2000000.0, 750ms, 200000.0},
        // Both reports in one window: 600,000 bytes over 2 ms.
        {"window too young to close", 500us, 0.0, 2ms, 300000000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeterOnManualClock m(1);
        m.at(c.reportAndTickAt);
        m.meter->notifyReceived(500000);
        ASSERT_EQ(m.io.run_one(), 1u);
        EXPECT_EQ(m.meter->currentBandwidth(), c.rateAfterTick);

        m.at(c.laterReportAt);
        m.meter->notifyReceived(100000);
        EXPECT_EQ(m.meter->currentBandwidth(), c.rateAfterLaterReport);
    }
}

TEST(HttpBandwidth, LimitIsReachedAtOrAboveIt) {
    const struct {
        const char* name;
        double limit;
        bool exceeded;
    } cases[] = {
        {"below the rate", 1000000.0, true},
        {"equal to the rate", 2000000.0, true},
        {"above the rate", 2000001.0, false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeterOnManualClock m;
        m.at(250ms);
        m.meter->notifyReceived(500000);
        m.meter->setMaxBandwidth(c.limit);
        EXPECT_EQ(m.meter->exceedBandwidth(), c.exceeded);
    }
}

TEST(HttpBandwidth, ZeroLimitIsExceededAtOnceAndResetLiftsIt) {
    boost::asio::io_context io;
    auto meter = HttpBandwidth::create(io, 1000);
    meter->setMaxBandwidth(0.0);
    EXPECT_EQ(meter->getMaxBandwidth(), 0.0);
    EXPECT_TRUE(meter->exceedBandwidth());
    meter->resetMaxBandwidth();
    EXPECT_EQ(meter->getMaxBandwidth(), kNoLimit);
    EXPECT_FALSE(meter->exceedBandwidth());
}

TEST(HttpBandwidth, StartNeedsASharedOwner) {
    boost::asio::io_context io;
    HttpBandwidthImpl meter(io, 1000);
    EXPECT_THROW(meter.start(), boost::bad_weak_ptr);
}

// The pending tick owns the meter: it lives on without its owner until stopped.
TEST(HttpBandwidth, StartedMeterLivesUntilStopped) {
    boost::asio::io_context io;
    auto meter = HttpBandwidth::create(io, 1);
    boost::weak_ptr<HttpBandwidth> watch = meter;
    meter->start();
    ASSERT_EQ(io.run_one(), 1u);
    ASSERT_EQ(io.run_one(), 1u);

    HttpBandwidth* raw = meter.get();
    meter.reset();
    EXPECT_FALSE(watch.expired());
    raw->stop();
    // The cancelled wait completes and nothing re-arms the timer.
    io.run();
    EXPECT_TRUE(watch.expired());
}

TEST(HttpBandwidth, MeterEndsWithItsContext) {
    boost::weak_ptr<HttpBandwidth> watch;
    {
        boost::asio::io_context io;
        auto meter = HttpBandwidth::create(io, 1000);
        watch = meter;
        meter->start();
    }
    EXPECT_TRUE(watch.expired());
}

// Reports and a stop from one thread while the ticks run on another: a stop that lands
// while a tick is under way must still end the ticking, or run() never returns.
TEST(HttpBandwidth, StopFromAnotherThreadWhileTicking) {
    for (int round = 0; round < 20; ++round) {
        boost::asio::io_context io;
        auto meter = HttpBandwidth::create(io, 1);
        meter->start();
        std::future<void> ticking = std::async(std::launch::async, [&io] { io.run(); });
        for (int i = 0; i < 200; ++i) {
            meter->notifyReceived(1000);
            meter->exceedBandwidth();
        }
        meter->stop();
        ASSERT_EQ(ticking.wait_for(qmtest::kGenerous), std::future_status::ready);
    }
}
