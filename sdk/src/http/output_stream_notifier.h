#pragma once
// The sink between the resuming file download's engines and the caller's sink:
// it counts what the caller's sink took over all requests and stops writing
// once the download is cancelled. The token it shares with the download
// outlives the download, so engines that report late talk only to the token.

#include <cstdint>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/mutex.hpp>

#include "core/output_stream.h"

namespace quillmark {

namespace http {

enum class DownloadFileEvent;

// Shared by a resuming download, its notifier and every engine callback it handed out.
struct DownloadAsyncToken {
    explicit DownloadAsyncToken(boost::function<void(DownloadFileEvent)> onFileEvent)
        : onFileEvent(std::move(onFileEvent)) {}

    // Set once by Cancel(); never cleared.
    bool cancelled = false;
    // Serialises event handling, writes to the sink and Cancel().
    boost::mutex mutex;
    boost::function<void(DownloadFileEvent)> onFileEvent;
    // The number of the request whose engine may still change the download; 0 once
    // the download has ended. Events of any other engine are stale.
    unsigned runningRequest = 0;
};

}  // namespace http

class OutputStreamNotifier : public OutputStream {
public:
    OutputStreamNotifier(boost::shared_ptr<http::DownloadAsyncToken> token, boost::shared_ptr<OutputStream> sink,
                         boost::function<void(unsigned long long)> onWritten);

    // Nothing once the token is cancelled; otherwise what the sink took.
    unsigned long write(unsigned long size, char* data) override;
    void close() override;
    void flush() override;

    // Bytes the sink took since the notifier was made.
    std::uint64_t written() const { return written_; }

private:
    boost::shared_ptr<http::DownloadAsyncToken> token_;
    boost::shared_ptr<OutputStream> sink_;
    boost::function<void(unsigned long long)> onWritten_;
    std::uint64_t written_ = 0;
};

}  // namespace quillmark
