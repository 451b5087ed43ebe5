/*
 * Maps the exception in flight to an error code by rethrowing it into a chain of typed catch
 * clauses.
 */
#include "http/detail/guarded_step.h"

#include <exception>
#include <new>
#include <stdexcept>

#include <boost/system/errc.hpp>
#include <boost/system/system_error.hpp>

namespace quillmark::http::detail {

boost::system::error_code errorFromCurrentException() noexcept {
    using boost::system::errc::make_error_code;
    try {
        // The clauses are tried in order, so std::invalid_argument, being a logic_error, lands in
        // the logic_error clause.
        throw;
    } catch (const boost::system::system_error& e) {
        return e.code();
    } catch (const std::bad_alloc&) {
        return make_error_code(boost::system::errc::not_enough_memory);
    } catch (const std::logic_error&) {
        return make_error_code(boost::system::errc::invalid_argument);
    } catch (...) {
        return make_error_code(boost::system::errc::io_error);
    }
}

}  // namespace quillmark::http::detail
