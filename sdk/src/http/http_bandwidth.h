#pragma once
// Measures the rate at which body bytes arrive, over windows of a fixed period,
// and holds an upper limit for it that downloads throttle themselves against.

#include <boost/shared_ptr.hpp>

namespace boost {
namespace asio {
class io_context;
}  // namespace asio
}  // namespace boost

namespace quillmark::http {

class HttpBandwidth {
public:
    // Not started; its timer runs on `io` once it is.
    static boost::shared_ptr<HttpBandwidth> create(boost::asio::io_context& io, int periodMs);

    virtual ~HttpBandwidth() = default;

    // Opens a window and keeps a timer wait pending, which holds the meter alive until stop()
    // or the io_context's end. Throws boost::bad_weak_ptr for a meter not owned by a shared pointer.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void notifyReceived(unsigned long long bytes) = 0;
    // Bytes per second.
    virtual double currentBandwidth() const = 0;
    virtual void setMaxBandwidth(double limit) = 0;
    virtual double getMaxBandwidth() const = 0;
    // Lifts the limit.
    virtual void resetMaxBandwidth();
    virtual bool exceedBandwidth() const = 0;
};

}  // namespace quillmark::http
