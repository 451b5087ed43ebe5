/*
 * Formats each write as one line with a UTC stamp, thread handle, numeric level and optional tag.
 * The line goes to standard output and to the file opened by setLogPath. Every overload ends in
 * the tagged string write, which holds the mutex for the whole line so that lines from different
 * threads never interleave.
 */
#include "core/log.h"

#include <iostream>

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include "core/date_time.h"
#include "core/dt_log.h"
#include "core/file.h"

namespace quillmark {

Log::Log(const std::wstring& path) {
    if (!path.empty())
        setLogPath(path);
}

boost::shared_ptr<Log> Log::createEmpty() {
    return boost::make_shared<Log>(std::wstring());
}

void Log::setLogPath(const std::wstring& path) {
    // The file is opened before the lock is taken, so writers are not held up by the open.
    // Swapping the pointer under the lock drops this logger's hold on any previous file.
    boost::shared_ptr<FILE> opened = dt_fopen(path, "a");
    if (!opened)
        opened = dt_fopen(path, "w");
    // A holder of a null FILE would only look like a file.
    if (!opened)
        opened.reset();
    boost::mutex::scoped_lock lock(mutex);
    file = opened;
}

void Log::write(const std::string& text) {
    write(LogLevelDefault, std::string(), text);
}

void Log::write(LogLevel level, const std::string& text) {
    write(level, std::string(), text);
}

void Log::write(const boost::format& f) {
    write(LogLevelDefault, std::string(), f.str());
}

void Log::write(LogLevel level, const boost::format& f) {
    write(level, std::string(), f.str());
}

void Log::write(LogLevel level, const std::string& tag, const boost::format& f) {
    write(level, tag, f.str());
}

void Log::write(LogLevel level, const std::string& tag, const std::string& text) {
    boost::mutex::scoped_lock lock(mutex);

    std::string line = formatLogHead();
    line += " [";
    // The enum's number is written, so LogLevelWarning shows as "[2]".
    line += std::to_string(static_cast<int>(level));
    line += "] ";
    if (!tag.empty()) {
        line += " [";
        line += tag;
        line += "] ";
    }
    line += text;
    line += '\n';

    // Both outputs are flushed line by line, so the console and the file stay current while the
    // process runs.
    std::cout << line << std::flush;
    if (file) {
        std::fwrite(line.data(), 1, line.size(), file.get());
        std::fflush(file.get());
    }
}

std::string Log::formatDateTime() {
    return formatUtcDateTime();
}

std::string Log::formatLogHead() {
    return formatDateTime() + " (" + detail::current_thread_handle_text() + ") ";
}

}  // namespace quillmark
