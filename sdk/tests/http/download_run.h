#pragma once
// Running a download engine from a test: an io_context on its own thread, a
// string sink, and a record of every event with the time it came.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include "http/http_connection_settings.h"
#include "http/http_downloader_impl.h"
#include "http/string_output_stream.h"
#include "support/waiting.h"

namespace qmtest {

using quillmark::http::HttpDownloaderEvent;

// An io_context run by its own thread until the object goes.
class IoThread {
public:
    IoThread() : work_(io_.get_executor()), thread_([this] { io_.run(); }) {}
    ~IoThread() {
        work_.reset();
        io_.stop();
        thread_.join();
    }
    boost::asio::io_context& io() { return io_; }

private:
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::thread thread_;
};

struct RecordedEvent {
    HttpDownloaderEvent::Event event;
    boost::system::error_code ec;
    std::chrono::steady_clock::time_point at;
};

// Records events and answers them through `answer` (true when empty).
class EventLog {
public:
    using Answer = std::function<bool(HttpDownloaderEvent::Event, const boost::system::error_code&)>;

    explicit EventLog(Answer answer = {}) : answer_(std::move(answer)) {}

    bool operator()(HttpDownloaderEvent::Event event, const boost::system::error_code& ec) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back({event, ec, std::chrono::steady_clock::now()});
        }
        changed_.notify_all();
        return answer_ ? answer_(event, ec) : true;
    }

    // Waits until `count` events of kind `event` have come; false when they did not in time.
    bool waitFor(HttpDownloaderEvent::Event event, std::size_t count = 1) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kGenerous, [&] { return countLocked(event) >= count; });
    }

    std::vector<RecordedEvent> events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    std::vector<HttpDownloaderEvent::Event> kinds() const {
        std::vector<HttpDownloaderEvent::Event> kinds;
        for (const auto& e : events())
            kinds.push_back(e.event);
        return kinds;
    }
    std::size_t count(HttpDownloaderEvent::Event event) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return countLocked(event);
    }
    // The code of the first event of that kind; a default code when none came.
    boost::system::error_code first(HttpDownloaderEvent::Event event) const {
        for (const auto& e : events())
            if (e.event == event)
                return e.ec;
        return {};
    }

private:
    std::size_t countLocked(HttpDownloaderEvent::Event event) const {
        std::size_t n = 0;
        for (const auto& e : events_)
            n += e.event == event;
        return n;
    }

    Answer answer_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<RecordedEvent> events_;
};

// One engine with a string sink; `configure` may change the settings first.
struct Download {
    explicit Download(boost::asio::io_context& io, const std::string& url, EventLog::Answer answer = {},
                      const std::function<void(quillmark::http::HttpConnectionSettings&)>& configure = {})
        : log(std::make_shared<EventLog>(std::move(answer))),
          text(boost::make_shared<std::stringstream>()),
          settings(boost::make_shared<quillmark::http::HttpConnectionSettings>()) {
        if (configure)
            configure(*settings);
        auto events = log;
        engine = boost::make_shared<quillmark::http::HttpDownloaderImpl>(
            io, settings, url, boost::make_shared<quillmark::StringOutputStream>(text),
            [events](HttpDownloaderEvent::Event e, const boost::system::error_code& ec) { return (*events)(e, ec); });
    }

    // Starts and waits for the first Finished; false when it did not come in time.
    bool run() {
        engine->Start();
        return log->waitFor(HttpDownloaderEvent::Finished);
    }

    std::string body() const { return text->str(); }

    std::shared_ptr<EventLog> log;
    boost::shared_ptr<std::stringstream> text;
    boost::shared_ptr<quillmark::http::HttpConnectionSettings> settings;
    boost::shared_ptr<quillmark::http::HttpDownloaderImpl> engine;
};

}  // namespace qmtest
