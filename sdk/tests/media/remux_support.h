#pragma once
// Helpers of the stream copy and conversion tests: a capture of the process
// log's records that needs no Log2::init.

#include <mutex>
#include <string>
#include <vector>

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/trivial.hpp>
#include <boost/make_shared.hpp>

#include "media_test_support.h"

namespace qmtest {

// Records of the process log while the object lives, taken by a synchronous
// sink of the logging core, so that Log2 need not be set up.
class LogCapture {
public:
    struct Line {
        boost::log::trivial::severity_level level;
        std::string text;
    };

    LogCapture() : backend_(boost::make_shared<backend>()), sink_(boost::make_shared<sink>(backend_)) {
        boost::log::core::get()->add_sink(sink_);
    }
    ~LogCapture() { boost::log::core::get()->remove_sink(sink_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const { return backend_->lines(); }

    std::vector<std::string> texts(boost::log::trivial::severity_level level) const {
        std::vector<std::string> texts;
        for (const Line& line : lines())
            if (line.level == level)
                texts.push_back(line.text);
        return texts;
    }

    // Every line that begins with `prefix`.
    std::vector<std::string> starting_with(const std::string& prefix) const {
        std::vector<std::string> texts;
        for (const Line& line : lines())
            if (line.text.compare(0, prefix.size(), prefix) == 0)
                texts.push_back(line.text);
        return texts;
    }

    // Every line that contains `part`.
    std::vector<std::string> containing(const std::string& part) const {
        std::vector<std::string> texts;
        for (const Line& line : lines())
            if (line.text.find(part) != std::string::npos)
                texts.push_back(line.text);
        return texts;
    }

private:
    class backend : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
    public:
        void consume(const boost::log::record_view& record) {
            Line line;
            line.level = boost::log::extract_or_default<boost::log::trivial::severity_level>(
                "Severity", record, boost::log::trivial::trace);
            line.text = boost::log::extract_or_default<std::string>("Message", record, std::string());
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        }
        std::vector<Line> lines() const {
            std::lock_guard<std::mutex> lock(mutex_);
            return lines_;
        }

    private:
        mutable std::mutex mutex_;
        std::vector<Line> lines_;
    };
    typedef boost::log::sinks::synchronous_sink<backend> sink;

    boost::shared_ptr<backend> backend_;
    boost::shared_ptr<sink> sink_;
};

}  // namespace qmtest
