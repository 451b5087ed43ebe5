// The two feeds the application reads from the makers' servers, the message
// feed and the advertisement feed, through their parsers: any bytes must give
// a result or, for the advertisement feed, its documented parse error, never
// a crash, a hang or undefined behaviour.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include <boost/log/core/core.hpp>
#include <boost/property_tree/exceptions.hpp>

#include <QDateTime>

#include "advertisement/detail/feed_walk.h"
#include "feedback/message_center.h"

namespace {

Feedback::MessageCenterLaunchParams launchParams() {
    return {QString(), QStringLiteral("tollan"), QStringLiteral("3.0.1.936"), QStringLiteral("linux-64"), 5};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The centre logs three records per input; the search runs faster without.
    boost::log::core::get()->set_logging_enabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);

    static const Feedback::MessageCenter center(nullptr, launchParams());
    static const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::OffsetFromUTC, 3600);
    const QList<Feedback::Message> messages = center.extractMessages({body, now});
    for (const Feedback::Message& message : messages)
        if (message.id.isEmpty() || message.content.isEmpty())
            __builtin_trap();

    std::istringstream feed(body);
    try {
        quillmark::advertisement::details::walk_feed(feed, "conv", "linux-64", "3.0.1.936", "GB", "en");
    } catch (const boost::property_tree::ptree_error&) {
        // Not XML, or a value that does not read.
    }
    return 0;
}
