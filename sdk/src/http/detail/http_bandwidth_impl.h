#pragma once
// The meter behind HttpBandwidth. The clock is a parameter so that tests can
// place reports at exact times; the timer that closes each window runs on real time.

#include <chrono>
#include <cstdint>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/system/error_code.hpp>
#include <boost/thread/mutex.hpp>

#include "http/http_bandwidth.h"

namespace quillmark::http::detail {

class HttpBandwidthImpl : public boost::enable_shared_from_this<HttpBandwidthImpl>, public HttpBandwidth {
public:
    typedef boost::function<std::chrono::steady_clock::time_point()> Clock;

    HttpBandwidthImpl(boost::asio::io_context& io, int periodMs, Clock clock = &std::chrono::steady_clock::now);

    void start() override;
    void stop() override;
    void notifyReceived(unsigned long long bytes) override;
    double currentBandwidth() const override;
    void setMaxBandwidth(double limit) override;
    double getMaxBandwidth() const override;
    bool exceedBandwidth() const override;

private:
    // Callers hold the mutex.
    void arm();
    // True when the window is at least a millisecond old and the rate was recomputed.
    bool updateRate(std::chrono::steady_clock::time_point now);

    void onTimer(const boost::system::error_code& ec);

    mutable boost::mutex mutex_;
    int period_;
    std::uint64_t windowBytes_ = 0;
    std::chrono::steady_clock::time_point windowStart_;
    boost::asio::steady_timer timer_;
    double current_ = 0.0;
    double limit_;
    // Set by stop(), so a tick already under way does not re-arm the timer.
    bool stopped_ = false;
    Clock clock_;
};

}  // namespace quillmark::http::detail
