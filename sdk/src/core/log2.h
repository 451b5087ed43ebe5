#pragma once
// The process log: records with a severity and an optional channel, written by
// three asynchronous sinks to a file of the run, to standard output (below
// warning) and to standard error (warning and above).

#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

#include <boost/format/format_fwd.hpp>
#include <boost/log/trivial.hpp>

namespace quillmark {

namespace detail {
// Streams the message into an opened record; the record is opened first, so a
// filtered-out message is never formatted.
using log2_message_writer = void (*)(std::ostream& stream, const void* message);
void write_log2_record(boost::log::trivial::severity_level level, const std::string* channel,
                       log2_message_writer writer, const void* message);

template <class Message>
void stream_log2_message(std::ostream& stream, const void* message) {
    stream << *static_cast<const std::remove_reference_t<Message>*>(message);
}
}  // namespace detail

class Log2 {
public:
    using severity_level = boost::log::trivial::severity_level;

    // Adds the common attributes and the three sinks; the file is
    // "<dir>/<name>_%m_%d_%Y__%H_%M_%S<UTC offset>.log" in local time. Channels
    // without their own level pass at `level` and above. Runs once per process.
    static void init(const std::string& dir, const std::string& name, severity_level level);
    // Writes out everything queued, then removes the sinks; later writes do nothing.
    static void shutdown();

    static void setChannelFilterLevel(const std::string& channel, severity_level level);
    // The file init chose for `name`; empty for a name never given to init.
    static std::string logFile(const std::string& name);

    static void write(const boost::format& f);
    static void write(severity_level level, const boost::format& f);
    static void write(severity_level level, const std::string& channel, const boost::format& f);

    // `message` is anything with stream output: a std::string, a boost::format.
    template <class Message>
    static void write_impl(severity_level level, Message&& message) {
        detail::write_log2_record(level, nullptr, &detail::stream_log2_message<Message>,
                                  std::addressof(message));
    }

    template <class Channel, class Message>
    static void write_impl(severity_level level, Channel&& channel, Message&& message) {
        const std::string channel_name(std::forward<Channel>(channel));
        detail::write_log2_record(level, &channel_name, &detail::stream_log2_message<Message>,
                                  std::addressof(message));
    }
};

}  // namespace quillmark
