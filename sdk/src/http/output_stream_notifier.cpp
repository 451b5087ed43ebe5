/*
 * Forwards writes, flushes and closes to the caller's sink while holding the token's mutex, so
 * none of them overlaps with Cancel() or event handling. Each does nothing once the token is
 * cancelled or when there is no sink, and each write passes the running total, not the chunk size,
 * to onWritten.
 */
#include "http/output_stream_notifier.h"

#include <utility>

#include <boost/thread/lock_guard.hpp>

namespace quillmark {

OutputStreamNotifier::OutputStreamNotifier(boost::shared_ptr<http::DownloadAsyncToken> token,
                                           boost::shared_ptr<OutputStream> sink,
                                           boost::function<void(unsigned long long)> onWritten)
    : token_(std::move(token)), sink_(std::move(sink)), onWritten_(std::move(onWritten)) {}

unsigned long OutputStreamNotifier::write(unsigned long size, char* data) {
    boost::lock_guard<boost::mutex> lock(token_->mutex);
    if (token_->cancelled || !sink_)
        return 0;
    const unsigned long taken = sink_->write(size, data);
    written_ += taken;
    // No report is made while the total is still 0, for example when the sink takes none of a
    // first write.
    if (written_ != 0 && onWritten_)
        onWritten_(written_);
    return taken;
}

void OutputStreamNotifier::close() {
    boost::lock_guard<boost::mutex> lock(token_->mutex);
    if (!token_->cancelled && sink_)
        sink_->close();
}

void OutputStreamNotifier::flush() {
    boost::lock_guard<boost::mutex> lock(token_->mutex);
    if (!token_->cancelled && sink_)
        sink_->flush();
}

}  // namespace quillmark
