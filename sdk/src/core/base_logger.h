#pragma once
// The process-log source of an application class: its channel comes from a
// channel tag type, its class name from the class itself.
//
// A channel tag type names its channel in a static member `name`:
//     struct FeedbackChannel { static constexpr const char* name = "Feedback"; };
//     Base::Logger<FeedbackChannel, MessageCenter, false, false> logger{std::false_type()};

#include <type_traits>
#include <typeinfo>

#include <boost/core/demangle.hpp>

#include "core/log_aux.h"
#include "core/logger.h"

namespace Base {

// Flag is false in every use; the constructor's tag argument must match it.
template <class ChannelTag, class Class, bool Flag, bool SingleThreaded>
class Logger : public quillmark::logger_t<SingleThreaded> {
public:
    explicit Logger(std::integral_constant<bool, Flag>)
        : quillmark::logger_t<SingleThreaded>(
              ChannelTag::name,
              quillmark::aux::class_name(boost::core::demangle(typeid(Class).name()))) {}
};

}  // namespace Base
