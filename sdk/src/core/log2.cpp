/*
 * Sets up Boost.Log for the process. init adds the common attributes, one asynchronous sink per
 * output sharing a single formatter, and a core filter that consults per-channel levels. Each
 * write opens a record carrying a severity and an optional channel attribute, and streams the
 * message into it only when the core accepts it. Per-channel levels live in a map guarded by a
 * shared mutex: the filter reads it for every record, and setChannelFilterLevel writes it.
 * shutdown drains and stops the sinks init kept, and runs at exit when it was not called earlier.
 */
#include "core/log2.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

#include <boost/core/null_deleter.hpp>
#include <boost/date_time/c_local_time_adjustor.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/format.hpp>
#include <boost/log/attributes/constant.hpp>
#include <boost/log/attributes/current_thread_id.hpp>
#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/async_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/utility/formatting_ostream.hpp>
#include <boost/log/utility/setup/common_attributes.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/locks.hpp>
#include <boost/thread/shared_mutex.hpp>

#include "core/date_time.h"
#include "core/locked_record_queue.h"
#include "core/private_log_file.h"

namespace quillmark {

namespace {

namespace logging = boost::log;
namespace sinks = boost::log::sinks;
using severity_level = Log2::severity_level;
using text_sink = sinks::asynchronous_sink<sinks::text_ostream_backend, locked_record_queue>;

// Maps each name given to init to the file chosen for it, for logFile. Function-local statics are
// built on first use, so no static-initialization order between files matters.
std::unordered_map<std::string, boost::filesystem::path>& logFileMap() {
    static std::unordered_map<std::string, boost::filesystem::path> map;
    return map;
}

// Per-channel minimum severities. An entry overrides init's level for that channel in either
// direction.
std::unordered_map<std::string, severity_level>& channelRegistrationMap() {
    static std::unordered_map<std::string, severity_level> map;
    return map;
}

boost::shared_mutex& channelMapMutex() {
    static boost::shared_mutex mutex;
    return mutex;
}

// The sinks added by init, kept so that shutdown can drain and stop them.
std::vector<boost::shared_ptr<text_sink>>& initSinks() {
    static std::vector<boost::shared_ptr<text_sink>> sinks;
    return sinks;
}

// Computed once: a process keeps the offset it saw first, across DST changes.
const std::string& utcOffsetStr() {
    static std::string text;
    if (text.empty()) {
        using boost::posix_time::ptime;
        const ptime utc = boost::posix_time::second_clock::universal_time();
        const ptime local = boost::date_time::c_local_adjustor<ptime>::utc_to_local(utc);
        // A zone five and a half hours behind UTC gives -330 minutes, magnitude 330 and the text
        // "-0530". UTC itself gives "+0000".
        const long minutes = (local - utc).total_seconds() / 60;
        const long magnitude = std::labs(minutes);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%c%02ld%02ld", minutes < 0 ? '-' : '+', magnitude / 60,
                      magnitude % 60);
        text = buffer;
    }
    return text;
}

// A record without a severity is dropped. With init's level at warning and "net" set to debug, a
// debug record on "net" passes. A debug record on any other channel, or with no channel, does not.
bool sink_filter(const logging::value_ref<severity_level>& severity,
                 const logging::value_ref<std::string>& channel, severity_level level) {
    if (!severity)
        return false;
    // The filter runs in the writing threads; the shared lock lets them filter at once, and only
    // setChannelFilterLevel takes it exclusively.
    boost::shared_lock<boost::shared_mutex> lock(channelMapMutex());
    if (channel) {
        const auto& levels = channelRegistrationMap();
        const auto entry = levels.find(channel.get());
        if (entry != levels.end())
            return severity.get() >= entry->second;
    }
    return severity.get() >= level;
}

void write_time(logging::formatting_ostream& stream, const boost::posix_time::ptime& time) {
    // A record with no valid time, such as not_a_date_time, gets no time field at all.
    if (time.is_special())
        return;
    const auto day_time = time.time_of_day();
    char buffer[32];
    // Only the time of day is shown. The remainder of total microseconds by one million is the
    // fraction of the second, so a time 42 microseconds past 09:05:07 prints as "09:05:07.000042
    // ".
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%06d ", static_cast<int>(day_time.hours()),
                  static_cast<int>(day_time.minutes()), static_cast<int>(day_time.seconds()),
                  static_cast<int>(day_time.total_microseconds() % 1000000));
    stream << buffer;
}

void write_thread(logging::formatting_ostream& stream,
                  const logging::attributes::current_thread_id::value_type& thread) {
    char buffer[24];
    // The native thread id is printed in hex, zero-padded to sixteen digits after "0x".
    std::snprintf(buffer, sizeof buffer, "0x%016jx", thread.native_id());
    stream << buffer;
}

void write_message(logging::formatting_ostream& stream, const std::string& message) {
    std::string::size_type from = 0;
    // Each "\r\n" is written as "\n": the text up to the "\r" is written, and the next chunk
    // starts at the "\n". For "a\r\nb" the two writes are "a" and "\nb". A lone "\r" stays as it
    // is.
    for (auto at = message.find("\r\n"); at != std::string::npos; at = message.find("\r\n", from)) {
        stream.write(message.data() + from, static_cast<std::streamsize>(at - from));
        from = at + 1;  // keep the "\n"
    }
    stream.write(message.data() + from, static_cast<std::streamsize>(message.size() - from));
}

// One line: time, offset, thread, severity, then channel, class and message.
struct record_formatter {
    std::string utc_offset;

    // Fields missing from the record are skipped. The offset, the parentheses and the severity
    // brackets are always written, so a record without a severity still shows "[] ".
    void operator()(const logging::record_view& record, logging::formatting_ostream& stream) const {
        if (auto time = logging::extract<boost::posix_time::ptime>("TimeStamp", record))
            write_time(stream, time.get());
        stream << utc_offset << " (";
        if (auto thread =
                logging::extract<logging::attributes::current_thread_id::value_type>("ThreadID", record))
            write_thread(stream, thread.get());
        stream << ") [";
        if (auto severity = logging::extract<severity_level>("Severity", record))
            stream << severity.get();
        stream << "] ";
        if (auto channel = logging::extract<std::string>("Channel", record))
            stream << "[" << channel.get() << "] ";
        // The tag appears only with a class name, as "[Class_<tag>] ". The tag pointer is streamed
        // in hex and padded with zeros to at least eight characters.
        if (auto class_name = logging::extract<std::string>("Class", record)) {
            stream << "[" << class_name.get();
            if (auto tag = logging::extract<const void*>("Tag", record)) {
                std::ostringstream text;
                text << std::hex << std::setw(8) << std::setfill('0') << tag.get();
                stream << "_" << text.str();
            }
            stream << "] ";
        }
        if (auto message = logging::extract<std::string>("Message", record))
            write_message(stream, message.get());
    }
};

// The asynchronous frontend starts its own feeding thread when constructed, so records reach the
// stream off the writing thread. Each sink gets its own copy of the formatter.
boost::shared_ptr<text_sink> make_sink(boost::shared_ptr<std::ostream> stream,
                                       const record_formatter& formatter) {
    auto backend = boost::make_shared<sinks::text_ostream_backend>();
    backend->add_stream(std::move(stream));
    auto sink = boost::make_shared<text_sink>(backend);
    sink->set_formatter(formatter);
    return sink;
}

boost::filesystem::path log_file_path(const std::string& dir, const std::string& name) {
    // The folder is UTF-8 already; going through a wide string would make the
    // path depend on the process locale.
    const std::string stamp = formatDateTime(std::time(nullptr), "_%m_%d_%Y__%H_%M_%S");
    // A name of "app" gives "app_<month>_<day>_<year>__<hour>_<minute>_<second>+0100.log" for a
    // process started one hour ahead of UTC.
    return boost::filesystem::path(dir) / (name + stamp + utcOffsetStr() + ".log");
}

}  // namespace

namespace detail {

void write_log2_record(severity_level level, const std::string* channel, log2_message_writer writer,
                       const void* message) {
    const auto core = logging::core::get();
    logging::attribute_set attributes;
    attributes.insert("Severity", logging::attributes::constant<severity_level>(level));
    if (channel)
        attributes.insert("Channel", logging::attributes::constant<std::string>(*channel));
    // open_record runs the core filter. It returns an empty record when the filter rejects the
    // entry or shutdown has disabled logging, so the message is never streamed.
    logging::record record = core->open_record(attributes);
    if (!record)
        return;
    {
        logging::record_ostream stream(record);
        writer(stream.stream(), message);
        // The stream must be flushed and closed before the push, so that the Message attribute
        // holds the full text.
        stream.flush();
    }
    core->push_record(std::move(record));
}

}  // namespace detail

void Log2::init(const std::string& dir, const std::string& name, severity_level level) {
    const auto core = logging::core::get();
    // Adds TimeStamp and ThreadID among others; the formatter reads both.
    logging::add_common_attributes();

    // The offset is fixed here and copied into the formatter, so every sink shows the same offset
    // for the life of the process.
    const record_formatter formatter{utcOffsetStr()};

    // A second start within the same second gets the running instance's name:
    // it adds to that file, never empties it.
    // Without a folder of the program's own there is no log file: the records
    // still reach the standard streams.
    if (!dir.empty()) {
        PrivateLogFile file = open_private_log_file(log_file_path(dir, name));
        // The path is recorded even when opening failed, so logFile still reports the name that
        // was intended.
        logFileMap()[name] = file.path;
        if (file.error)
            std::cerr << "Cannot create log file " << file.path.string() << ": " << file.error.message() << std::endl;
        auto file_sink = make_sink(file.stream, formatter);
        // Flushing after each record keeps the file current while the process runs.
        file_sink->locked_backend()->auto_flush(true);
        core->add_sink(file_sink);
        initSinks().push_back(file_sink);
    }

    // The null deleter keeps the sink from destroying the global stream when it goes.
    auto stdout_sink = make_sink(boost::shared_ptr<std::ostream>(&std::cout, boost::null_deleter()), formatter);
    stdout_sink->set_filter([](const logging::attribute_value_set& values) {
        const auto severity = logging::extract<severity_level>("Severity", values);
        // Trace, debug and info go to standard output; warning, error and fatal go to standard
        // error through the next sink. A record without a severity reaches neither.
        return severity && severity.get() < logging::trivial::warning;
    });
    core->add_sink(stdout_sink);

    auto stderr_sink = make_sink(boost::shared_ptr<std::ostream>(&std::cerr, boost::null_deleter()), formatter);
    stderr_sink->set_filter([](const logging::attribute_value_set& values) {
        const auto severity = logging::extract<severity_level>("Severity", values);
        return severity && severity.get() >= logging::trivial::warning;
    });
    core->add_sink(stderr_sink);

    initSinks().insert(initSinks().end(), {stdout_sink, stderr_sink});

    // The core filter runs before any sink and decides for all three. The sink filters then only
    // split records by severity.
    core->set_filter([level](const logging::attribute_value_set& values) {
        return sink_filter(logging::extract<severity_level>("Severity", values),
                           logging::extract<std::string>("Channel", values), level);
    });

    // A process may end without shutdown(): its writer threads would go on
    // formatting while the logging library's statics are destroyed, and the
    // records still queued would be lost. Registered after everything the
    // writers use was made, the handler runs before any of it goes.
    static std::once_flag stopAtExit;
    std::call_once(stopAtExit, [] { std::atexit([] { Log2::shutdown(); }); });
}

void Log2::shutdown() {
    const auto core = logging::core::get();
    // Disabling first stops new records from being queued while the queued ones are drained.
    core->set_logging_enabled(false);
    for (const auto& sink : initSinks())
        sink->flush();
    core->remove_all_sinks();
    for (const auto& sink : initSinks())
        sink->stop();
    initSinks().clear();
}

void Log2::setChannelFilterLevel(const std::string& channel, severity_level level) {
    boost::unique_lock<boost::shared_mutex> lock(channelMapMutex());
    // The lock is exclusive, so the filter never reads the map mid-change. A later call for the
    // same channel replaces its level.
    channelRegistrationMap()[channel] = level;
}

std::string Log2::logFile(const std::string& name) {
    const auto& files = logFileMap();
    const auto entry = files.find(name);
    return entry == files.end() ? std::string() : entry->second.string();
}

void Log2::write(const boost::format& f) {
    // Writes that name no level are logged at info.
    write_impl(logging::trivial::info, f);
}

void Log2::write(severity_level level, const boost::format& f) {
    write_impl(level, f);
}

void Log2::write(severity_level level, const std::string& channel, const boost::format& f) {
    write_impl(level, channel, f);
}

}  // namespace quillmark
