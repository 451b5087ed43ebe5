#include "core/dt_log.h"

#include <pthread.h>

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "core/date_time.h"

namespace quillmark {

fake_stream_t fake_stream{boost::iostreams::basic_null_sink<char>()};
wfake_stream_t wfake_stream{boost::iostreams::basic_null_sink<wchar_t>()};

dt_log dt_log_error(std::cout, "error");
dt_log dt_log_warning(std::cout, "warning");
dt_log dt_log_info(std::cout, "info");
dt_log dt_log_trace(fake_stream, "trace");

namespace {

[[maybe_unused]] CustomLogger custom_logger;

// Made on first use, so records written from other files' start-up code find it.
std::recursive_mutex& record_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace

namespace detail {

std::string current_thread_handle_text() {
    const pthread_t handle = pthread_self();
    if (!handle)
        return "{Not-any-thread}";
    std::ostringstream text;
    text << reinterpret_cast<const void*>(handle);
    return text.str();
}

}  // namespace detail

dt_log::dt_log(std::ostream& stream, const char* tag) : stream(&stream), tag(tag) {}

void dt_log::reset(std::ostream* new_stream) {
    stream = new_stream;
}

bool dt_log::empty() const {
    return stream == nullptr || stream == &fake_stream;
}

void dt_log::print_record_header(std::ostream&) {
    if (!stream)
        return;
    // Built first and written in one go, so that a header is never torn.
    std::string header = "[quillmark][";
    header += tag;
    header += "][";
    header += formatDateTime();
    header += "][";
    header += detail::current_thread_handle_text();
    header += "]";
    *stream << header;
}

void dt_log::print_record_trailer(std::ostream&) {}

CustomLogger::CustomLogger()
    : std::ostream(nullptr), sink_(boost::iostreams::basic_null_sink<char>()) {
    rdbuf(sink_.rdbuf());
}

dt_log_record::dt_log_record(dt_log& log) : log_(log), lock_(record_mutex()) {
    if (log_.stream)
        log_.print_record_header(*log_.stream);
}

dt_log_record::~dt_log_record() {
    if (!log_.stream)
        return;
    try {
        log_.print_record_trailer(*log_.stream);
        *log_.stream << std::endl;
    } catch (...) {
        // A stream set to throw must not take the process down from a destructor.
    }
}

dt_log_record& dt_log_record::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    if (log_.stream)
        *log_.stream << manipulator;
    return *this;
}

void formatted_log(dt_log& log, const char* format, ...) {
    constexpr int fixed_size = 1024;
    constexpr int fixed_limit = fixed_size - 2;  // room for the newline and the terminator
    thread_local char fixed[fixed_size];
    thread_local std::string growing(2048, '\0');

    va_list args;
    va_start(args, format);
    va_list retry;
    va_copy(retry, args);
    const int length = std::vsnprintf(fixed, fixed_limit, format, args);
    va_end(args);

    const char* text = fixed;
    if (length >= fixed_limit) {
        while (growing.size() < static_cast<size_t>(length) + 2)
            growing.resize(growing.size() * 2, '\0');
        std::vsnprintf(&growing[0], growing.size(), format, retry);
        text = growing.data();
    }
    va_end(retry);

    // An encoding error leaves no text to write.
    if (length < 0)
        return;
    // The record's std::endl is the line end of the text.
    dt_log_record(log) << text;
}

void setLogger(std::ostream&) {}

}  // namespace quillmark
