#pragma once
// The older file logger: one line per write, to standard output and, when a
// file could be opened, to that file.

#include <cstdio>
#include <string>

#include <boost/format/format_fwd.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/mutex.hpp>

namespace quillmark {

// Written into each line as its number. Writes that name no level use
// LogLevelDefault.
enum LogLevel {
    LogLevelFatal = 0,
    LogLevelError = 1,
    LogLevelWarning = 2,
    LogLevelInfo = 3,
    LogLevelDebug = 4,
    LogLevelTrace = 5,
    LogLevelDefault = LogLevelDebug,
};

class Log {
public:
    // An empty path gives a console-only logger.
    explicit Log(const std::wstring& path);
    static boost::shared_ptr<Log> createEmpty();

    // Appends to `path`, or creates it; when neither works the logger stays
    // console-only.
    void setLogPath(const std::wstring& path);

    void write(const std::string& text);
    void write(LogLevel level, const std::string& text);
    void write(const boost::format& f);
    void write(LogLevel level, const boost::format& f);
    void write(LogLevel level, const std::string& tag, const boost::format& f);
    void write(LogLevel level, const std::string& tag, const std::string& text);

    // The UTC stamp "%Y%m%d_%H-%M-%SUTC".
    static std::string formatDateTime();
    // The stamp, " (", the thread handle, ") ".
    static std::string formatLogHead();

private:
    boost::shared_ptr<FILE> file;
    boost::mutex mutex;
};

}  // namespace quillmark
