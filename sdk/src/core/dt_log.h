#pragma once
// The stream log: four process-wide channels, each an output stream paired with
// a tag word, and the null streams that swallow what they are given.
//
// A record is a header, the message and the end of the line. Write it whole with
//     dt_log_record(dt_log_error) << "[fn] text " << code;
// which keeps records of different threads apart.

#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include <boost/iostreams/device/null.hpp>
#include <boost/iostreams/stream.hpp>

namespace quillmark {

struct dt_log {
    std::ostream* stream;  // never owned
    const char* tag;       // a string literal, never owned

    dt_log(std::ostream& stream, const char* tag);

    void reset(std::ostream* stream);
    // True when the channel drops everything: no stream, or fake_stream.
    bool empty() const;

    // Writes "[quillmark][tag][stamp][thread]" to the channel's own stream; the
    // argument is ignored. Takes no lock: prefer dt_log_record.
    void print_record_header(std::ostream&);
    void print_record_trailer(std::ostream&);
};

extern dt_log dt_log_error;
extern dt_log dt_log_warning;
extern dt_log dt_log_info;
extern dt_log dt_log_trace;  // always fake_stream

using fake_stream_t = boost::iostreams::stream<boost::iostreams::basic_null_sink<char>>;
using wfake_stream_t = boost::iostreams::stream<boost::iostreams::basic_null_sink<wchar_t>>;
extern fake_stream_t fake_stream;
extern wfake_stream_t wfake_stream;

// An std::ostream that drops everything written to it.
class CustomLogger : public std::ostream {
public:
    CustomLogger();

private:
    fake_stream_t sink_;
};

// One whole record: the constructor takes the process-wide stream-log lock and
// writes the header, the destructor writes the trailer and std::endl and lets
// the lock go. The lock is recursive, so a value whose output itself logs does
// not deadlock.
class dt_log_record {
public:
    explicit dt_log_record(dt_log& log);
    ~dt_log_record();
    dt_log_record(const dt_log_record&) = delete;
    dt_log_record& operator=(const dt_log_record&) = delete;

    template <class T>
    dt_log_record& operator<<(const T& value) {
        if (log_.stream)
            *log_.stream << value;
        return *this;
    }
    dt_log_record& operator<<(std::ostream& (*manipulator)(std::ostream&));

private:
    dt_log& log_;
    std::unique_lock<std::recursive_mutex> lock_;
};

// One record whose message is printf-formatted.
void formatted_log(dt_log& log, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Accepted for old callers; channels move only through Logging::initialize and
// dt_log::reset.
void setLogger(std::ostream&);

namespace detail {
// The calling thread's pthread handle in pointer notation, or "{Not-any-thread}".
std::string current_thread_handle_text();
}  // namespace detail

}  // namespace quillmark
