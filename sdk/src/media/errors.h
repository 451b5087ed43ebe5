#pragma once
// The exceptions of the media library. Every failure inside it is thrown as a
// member of this family, with BOOST_THROW_EXCEPTION so that the throw location
// travels with it; FFmpeg failures attach the negated return code
// (boost::errinfo_errno) and the name of the call (boost::errinfo_api_function).
//
// The derivations are virtual, so the most derived class decides which message
// the shared dt_error base holds: an element error that names no message reads
// "quillmark sdk error" even when it derives from a class that has one.
//
// The message travels with the boost::exception data rather than in a member:
// BOOST_THROW_EXCEPTION throws a wrapper class derived from the error, and as
// the most derived class the wrapper builds the virtual dt_error base with its
// default constructor. Only the boost::exception data is copied into it.

#include <exception>
#include <string>

#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/errinfo_errno.hpp>
#include <boost/exception/exception.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

namespace quillmark {
namespace errors {

namespace detail {
struct tag_dt_error_message;
typedef boost::error_info<tag_dt_error_message, std::string> dt_error_message;
// The message is what() already: kept out of the list of attached values that
// boost::diagnostic_information prints.
inline std::string to_string(const dt_error_message&) { return std::string(); }
}  // namespace detail

class dt_error : public virtual boost::exception, public virtual std::exception {
public:
    dt_error() = default;
    explicit dt_error(const std::string& message) { *this << detail::dt_error_message(message); }
    ~dt_error() noexcept override = default;

    const char* what() const noexcept override {
        const std::string* message =
            boost::get_error_info<detail::dt_error_message>(static_cast<const boost::exception&>(*this));
        return message ? message->c_str() : "quillmark sdk error";
    }
};

// Base of most element errors; no message of its own.
class error : public virtual dt_error {};

namespace media {
class error : public virtual dt_error {
public:
    error() : dt_error("quillmark media sdk error") {}
    explicit error(const std::string& text) : dt_error("quillmark media sdk error: " + text) {}
};
}  // namespace media

class unexpected : public virtual dt_error {
public:
    unexpected() : dt_error("unexpected") {}
};

class not_implemented : public virtual dt_error {
public:
    not_implemented() : dt_error("not implemented") {}
};

class invalid_argument : public virtual dt_error {
public:
    invalid_argument() : dt_error("invalid argument") {}
};

class invalid_operation : public virtual dt_error {
public:
    invalid_operation() : dt_error("invalid operation") {}
};

class invalid_pointer : public virtual dt_error {
public:
    invalid_pointer() : dt_error("invalid pointer") {}
};

class bad_alloc : public virtual dt_error {
public:
    bad_alloc() : dt_error("bad alloc") {}
};

class failure : public virtual dt_error {
public:
    explicit failure(const std::string& text) : dt_error(text) {}
};

}  // namespace errors
}  // namespace quillmark
