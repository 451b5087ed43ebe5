/*
 * Builds the meter as a detail::HttpBandwidthImpl; lifting the limit sets the largest double,
 * which stands for no limit.
 */
#include "http/http_bandwidth.h"

#include <limits>

#include <boost/make_shared.hpp>

#include "http/detail/http_bandwidth_impl.h"

namespace quillmark::http {

boost::shared_ptr<HttpBandwidth> HttpBandwidth::create(boost::asio::io_context& io, int periodMs) {
    return boost::make_shared<detail::HttpBandwidthImpl>(io, periodMs);
}

void HttpBandwidth::resetMaxBandwidth() {
    setMaxBandwidth(std::numeric_limits<double>::max());
}

}  // namespace quillmark::http
