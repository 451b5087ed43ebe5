/*
 * Measures received bytes per second over windows that a repeating timer closes every period:
 * notifyReceived adds bytes and refreshes the rate from the window so far, and each tick
 * recomputes the rate, then starts a new window. Every member takes the mutex, since reports,
 * queries and ticks may come from different threads.
 */
#include "http/detail/http_bandwidth_impl.h"

#include <limits>
#include <utility>

#include <boost/thread/lock_guard.hpp>

namespace quillmark::http::detail {

HttpBandwidthImpl::HttpBandwidthImpl(boost::asio::io_context& io, int periodMs, Clock clock)
    : period_(periodMs),
      timer_(io),
      limit_(std::numeric_limits<double>::max()),
      clock_(std::move(clock)) {}

void HttpBandwidthImpl::start() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    stopped_ = false;
    windowStart_ = clock_();
    arm();
}

void HttpBandwidthImpl::stop() {
    // Under the mutex: the timer is not safe to touch while a tick on the I/O thread re-arms it.
    boost::lock_guard<boost::mutex> lock(mutex_);
    stopped_ = true;
    timer_.cancel();
}

void HttpBandwidthImpl::notifyReceived(unsigned long long bytes) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    windowBytes_ += bytes;
    updateRate(clock_());
}

double HttpBandwidthImpl::currentBandwidth() const {
    boost::lock_guard<boost::mutex> lock(mutex_);
    return current_;
}

void HttpBandwidthImpl::setMaxBandwidth(double limit) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    limit_ = limit;
}

double HttpBandwidthImpl::getMaxBandwidth() const {
    boost::lock_guard<boost::mutex> lock(mutex_);
    return limit_;
}

bool HttpBandwidthImpl::exceedBandwidth() const {
    boost::lock_guard<boost::mutex> lock(mutex_);
    return current_ >= limit_;
}

void HttpBandwidthImpl::arm() {
    timer_.expires_after(std::chrono::milliseconds(period_));
    // The handler holds a shared pointer to the meter, so it must be owned by a boost::shared_ptr
    // and lives until the wait ends; expires_after cancels a wait already pending.
    timer_.async_wait([self = shared_from_this()](const boost::system::error_code& ec) { self->onTimer(ec); });
}

bool HttpBandwidthImpl::updateRate(std::chrono::steady_clock::time_point now) {
    const std::int64_t elapsedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now - windowStart_).count();
    if (elapsedNs < 1000000)
        return false;
    // Whole milliseconds, as the window's resolution.
    const std::int64_t elapsedMs = elapsedNs / 1000000;
    // 5000 bytes over 250 ms give 5000 * 1000 / 250 = 20000 bytes per second.
    current_ = static_cast<double>(windowBytes_) * 1000.0 / static_cast<double>(elapsedMs);
    return true;
}

void HttpBandwidthImpl::onTimer(const boost::system::error_code& ec) {
    // stop() cancels the wait, which then ends with operation_aborted.
    if (ec)
        return;
    boost::lock_guard<boost::mutex> lock(mutex_);
    if (stopped_)
        return;
    const auto now = clock_();
    if (updateRate(now)) {
        // A window under a millisecond old is kept, so its bytes count at the next tick.
        windowStart_ = now;
        windowBytes_ = 0;
    }
    arm();
}

}  // namespace quillmark::http::detail
