#pragma once
// A process-log source whose records carry fixed Channel, Class and Tag values.
// logger_t<true> takes no lock (one thread at a time); logger_t<false> is safe
// to share between threads.

#include <string>
#include <type_traits>
#include <utility>

#include <boost/log/attributes/constant.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_logger.hpp>
#include <boost/log/trivial.hpp>

namespace quillmark {

template <bool SingleThreaded>
class logger_t
    : public std::conditional_t<
          SingleThreaded,
          boost::log::sources::severity_logger<boost::log::trivial::severity_level>,
          boost::log::sources::severity_logger_mt<boost::log::trivial::severity_level>> {
public:
    using severity_level = boost::log::trivial::severity_level;

    // Constrained so that copying a logger does not land here.
    template <class Channel,
              class = std::enable_if_t<!std::is_base_of_v<logger_t, std::decay_t<Channel>>>>
    explicit logger_t(Channel&& channel) {
        this->add_attribute("Channel", boost::log::attributes::constant<std::string>(
                                           std::string(std::forward<Channel>(channel))));
    }

    template <class Channel, class ClassName>
    logger_t(Channel&& channel, ClassName&& className) : logger_t(std::forward<Channel>(channel)) {
        this->add_attribute("Class", boost::log::attributes::constant<std::string>(
                                         std::string(std::forward<ClassName>(className))));
    }

    template <class Channel, class ClassName, class T>
    logger_t(Channel&& channel, ClassName&& className, T* tag)
        : logger_t(std::forward<Channel>(channel), std::forward<ClassName>(className)) {
        this->add_attribute("Tag", boost::log::attributes::constant<const void*>(
                                       static_cast<const void*>(tag)));
    }

    virtual ~logger_t() = default;

    // One record at `level`: the arguments written one after the other.
    template <class... Args>
    void write(severity_level level, Args&&... args) const {
        if (!boost::log::core::get()->get_logging_enabled())
            return;
        // Opening a record reads the attribute set only (under the reader lock
        // of the thread-safe kind); the base class just does not mark it const.
        auto& self = const_cast<logger_t&>(*this);
        boost::log::record record = self.open_record(boost::log::keywords::severity = level);
        if (!record)
            return;
        boost::log::record_ostream stream(record);
        (stream << ... << std::forward<Args>(args));
        stream.flush();
        self.push_record(std::move(record));
    }
};

}  // namespace quillmark
