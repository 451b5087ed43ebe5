#pragma once
// The handle of a running download and the events its engine reports.

#include <boost/function.hpp>
#include <boost/system/error_code.hpp>

namespace quillmark::http {

struct HttpDownloaderEvent {
    enum Event {
        // The open ended (header read, or failed); answer false to stop there.
        Opened = 0,
        // Reading goes on after a pause.
        Resumed = 1,
        // A read completed while a pause was asked for; its bytes wait for the resume.
        Paused = 2,
        // A redirect is about to be followed; answer false to refuse it.
        Redirected = 3,
        // The download ended; Asio's eof marks a complete body.
        Finished = 4,
    };
};

// The answer matters for Opened and Redirected only; an empty callback answers true.
using HttpDownloaderCallback = boost::function<bool(HttpDownloaderEvent::Event, const boost::system::error_code&)>;

class HttpDownloader {
public:
    // Each may be called from any thread.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Cancel() = 0;
    virtual ~HttpDownloader() = default;
};

}  // namespace quillmark::http
