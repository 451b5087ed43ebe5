/*
 * Keeps in memory the log records emitted while the object lives: the constructor adds a
 * synchronous sink to the global logging core, the backend copies each record's severity, Class,
 * Tag and message into a vector under a mutex, and the destructor removes the sink, so records
 * logged after that are not kept. Readers get copies of that vector, so a test can inspect them
 * while other threads go on logging.
 */
#pragma once
// The records of the process log while an object of LogRecords lives, with
// the Class and Tag attributes of the transport's loggers, taken by a
// synchronous sink of the logging core.

#include <mutex>
#include <string>
#include <vector>

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/trivial.hpp>
#include <boost/make_shared.hpp>

namespace qmtest {

struct LogRecord {
    boost::log::trivial::severity_level level;
    std::string className;
    // Null when the record carries no Tag attribute of type const void*.
    const void* tag;
    std::string text;
};

class LogRecords {
public:
    // backend_ is declared before sink_, so it already exists when the sink is built around it;
    // once added to the core, the sink receives records from every thread that logs.
    LogRecords() : backend_(boost::make_shared<Backend>()), sink_(boost::make_shared<Sink>(backend_)) {
        boost::log::core::get()->add_sink(sink_);
    }
    ~LogRecords() { boost::log::core::get()->remove_sink(sink_); }
    LogRecords(const LogRecords&) = delete;
    LogRecords& operator=(const LogRecords&) = delete;

    // A snapshot: records consumed after this call do not appear in the returned vector.
    std::vector<LogRecord> all() const { return backend_->records(); }

    // The texts of the records of one class, in order.
    std::vector<std::string> texts(const std::string& className) const {
        std::vector<std::string> texts;
        for (const auto& record : all())
            if (record.className == className)
                texts.push_back(record.text);
        return texts;
    }

private:
    class Backend : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
    public:
        // Missing attributes fall back to trace severity, empty strings and a null tag; the
        // extraction runs before the lock, so the lock covers only the push.
        void consume(const boost::log::record_view& view) {
            LogRecord record{
                boost::log::extract_or_default<boost::log::trivial::severity_level>("Severity", view,
                                                                                    boost::log::trivial::trace),
                boost::log::extract_or_default<std::string>("Class", view, std::string()),
                boost::log::extract_or_default<const void*>("Tag", view, static_cast<const void*>(nullptr)),
                boost::log::extract_or_default<std::string>("Message", view, std::string())};
            std::lock_guard<std::mutex> lock(mutex_);
            records_.push_back(std::move(record));
        }
        std::vector<LogRecord> records() const {
            std::lock_guard<std::mutex> lock(mutex_);
            return records_;
        }

    private:
        // Guards records_, which consume() fills on logging threads while records() copies it on
        // the test thread.
        mutable std::mutex mutex_;
        std::vector<LogRecord> records_;
    };
    using Sink = boost::log::sinks::synchronous_sink<Backend>;

    boost::shared_ptr<Backend> backend_;
    boost::shared_ptr<Sink> sink_;
};

}  // namespace qmtest
