/*
 * Checks that the SDK's error types, when thrown with BOOST_THROW_EXCEPTION, report the expected
 * what() text, carry the throw location and any attached errinfo values, and can be caught as
 * errors::dt_error, std::exception or boost::exception. A table of cases, each a lambda that
 * throws, drives the main test. Further tests cover attached errno and API-function values,
 * catching media_splitter::error as a media error, copies made through boost::exception_ptr or by
 * value, and the diagnostic text Boost builds from all of these.
 */
#include "media/errors.h"

#include <functional>
#include <string>
#include <vector>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception_ptr.hpp>
#include <gtest/gtest.h>

#include "media/media_splitter.h"

namespace errors = quillmark::errors;
using quillmark::media::media_splitter;

namespace {

// An element error in the style of the library's own: a virtual base and a
// message of its own.
class element_with_text : public virtual errors::error {
public:
    // Naming dt_error in this initializer list compiles only if it is a virtual base of
    // errors::error, because the most-derived class constructs virtual bases itself. This is why
    // the case table expects what() to be "element text".
    element_with_text() : errors::dt_error("element text") {}
};

// An element error that names no message under a base that has one.
class element_without_text : public virtual errors::media::error {};

// One table row. name labels the SCOPED_TRACE, throw_it throws the exception under test, and
// message is the exact what() text expected.
struct thrown_case {
    const char* name;
    std::function<void()> throw_it;
    std::string message;
};

// Built fresh on each call, so each lambda throws a new object. The table shows three rules: an
// empty text stays empty rather than falling back to the default, media::error puts "quillmark
// media sdk error: " before its text, and media_splitter::error and element_without_text report
// the root default rather than media::error's wording.
std::vector<thrown_case> thrown_cases() {
    return {
        {"dt_error", [] { BOOST_THROW_EXCEPTION(errors::dt_error()); }, "quillmark sdk error"},
        {"dt_error with text", [] { BOOST_THROW_EXCEPTION(errors::dt_error("some text")); }, "some text"},
        {"dt_error with empty text", [] { BOOST_THROW_EXCEPTION(errors::dt_error("")); }, ""},
        {"error", [] { BOOST_THROW_EXCEPTION(errors::error()); }, "quillmark sdk error"},
        {"media::error", [] { BOOST_THROW_EXCEPTION(errors::media::error()); }, "quillmark media sdk error"},
        {"media::error with text", [] { BOOST_THROW_EXCEPTION(errors::media::error("no codec")); },
         "quillmark media sdk error: no codec"},
        {"unexpected", [] { BOOST_THROW_EXCEPTION(errors::unexpected()); }, "unexpected"},
        {"not_implemented", [] { BOOST_THROW_EXCEPTION(errors::not_implemented()); }, "not implemented"},
        {"invalid_argument", [] { BOOST_THROW_EXCEPTION(errors::invalid_argument()); }, "invalid argument"},
        {"invalid_operation", [] { BOOST_THROW_EXCEPTION(errors::invalid_operation()); }, "invalid operation"},
        {"invalid_pointer", [] { BOOST_THROW_EXCEPTION(errors::invalid_pointer()); }, "invalid pointer"},
        {"bad_alloc", [] { BOOST_THROW_EXCEPTION(errors::bad_alloc()); }, "bad alloc"},
        {"failure", [] { BOOST_THROW_EXCEPTION(errors::failure("could't open file")); }, "could't open file"},
        {"media_splitter::error", [] { BOOST_THROW_EXCEPTION(media_splitter::error()); }, "quillmark sdk error"},
        {"element error with text", [] { BOOST_THROW_EXCEPTION(element_with_text()); }, "element text"},
        {"element error without text", [] { BOOST_THROW_EXCEPTION(element_without_text()); }, "quillmark sdk error"},
    };
}

}  // namespace

// Thrown the library's way, every member keeps its message and its throw
// location, and each of the three roots catches it.
TEST(MediaErrors, EveryMemberKeepsItsMessageWhenThrown) {
    // Each case is thrown three times because each try catches a different type: the SDK root,
    // std::exception and boost::exception.
    for (const thrown_case& c : thrown_cases()) {
        SCOPED_TRACE(c.name);
        try {
            c.throw_it();
            // Non-fatal on purpose, so the later catches and cases still run when a lambda returns
            // normally.
            ADD_FAILURE() << "nothing thrown";
        } catch (const errors::dt_error& e) {
            EXPECT_EQ(c.message, e.what());
            ASSERT_NE(nullptr, boost::get_error_info<boost::throw_file>(e));
            // BOOST_THROW_EXCEPTION records __FILE__ where it is expanded, which is the lambda in
            // this file, so the path must contain "errors_test".
            EXPECT_NE(std::string::npos, std::string(*boost::get_error_info<boost::throw_file>(e)).find("errors_test"));
            EXPECT_GT(*boost::get_error_info<boost::throw_line>(e), 0);
            // These ASSERTs end the whole test, not just this case, so one missing location skips
            // the remaining rows.
            ASSERT_NE(nullptr, boost::get_error_info<boost::throw_function>(e));
        }
        try {
            c.throw_it();
        } catch (const std::exception& e) {
            EXPECT_EQ(c.message, e.what());
        }
        try {
            c.throw_it();
        } catch (const boost::exception& e) {
            // A cross-cast from the boost::exception subobject back to dt_error, which proves the
            // same object sits under both roots.
            EXPECT_NE(nullptr, dynamic_cast<const errors::dt_error*>(&e));
        }
    }
}

// Values attached with operator<< before the throw come back through get_error_info, which returns
// null when a value is absent. That is why each pointer is checked before it is dereferenced.
TEST(MediaErrors, FailureCarriesTheFfmpegCodeAndCall) {
    try {
        BOOST_THROW_EXCEPTION(errors::failure("could't receive stream info")
                              << boost::errinfo_errno(22) << boost::errinfo_api_function("av_find_stream_info"));
    } catch (const errors::dt_error& e) {
        EXPECT_STREQ("could't receive stream info", e.what());
        ASSERT_NE(nullptr, boost::get_error_info<boost::errinfo_errno>(e));
        EXPECT_EQ(22, *boost::get_error_info<boost::errinfo_errno>(e));
        ASSERT_NE(nullptr, boost::get_error_info<boost::errinfo_api_function>(e));
        EXPECT_STREQ("av_find_stream_info", *boost::get_error_info<boost::errinfo_api_function>(e));
    }
}

TEST(MediaErrors, DemuxerErrorIsCaughtAsAMediaError) {
    // Stays false unless the catch below runs, so a throw that escapes as some other type still
    // fails here.
    bool caught = false;
    try {
        BOOST_THROW_EXCEPTION(media_splitter::error() << boost::errinfo_errno(5));
    } catch (const errors::media::error& e) {
        caught = true;
        EXPECT_STREQ("quillmark sdk error", e.what());
    }
    EXPECT_TRUE(caught);
}

// Copies by exception_ptr (as the worker pool hands them on) and by value keep
// the message, the attached values and the throw location.
TEST(MediaErrors, CopiesKeepEverything) {
    boost::exception_ptr captured;
    try {
        BOOST_THROW_EXCEPTION(errors::failure("could't open stream")
                              << boost::errinfo_errno(2) << boost::errinfo_api_function("av_open_input_file"));
    } catch (...) {
        // BOOST_THROW_EXCEPTION makes the object clonable, so the exception_ptr holds a copy of
        // its real dynamic type, and rethrowing it can be caught as errors::failure.
        captured = boost::current_exception();
    }
    ASSERT_TRUE(captured);

    // A fatal assertion inside this void lambda returns only from the lambda, so the second call
    // still runs after the first fails.
    auto check = [](const errors::dt_error& e) {
        EXPECT_STREQ("could't open stream", e.what());
        ASSERT_NE(nullptr, boost::get_error_info<boost::errinfo_errno>(e));
        EXPECT_EQ(2, *boost::get_error_info<boost::errinfo_errno>(e));
        ASSERT_NE(nullptr, boost::get_error_info<boost::errinfo_api_function>(e));
        EXPECT_STREQ("av_open_input_file", *boost::get_error_info<boost::errinfo_api_function>(e));
        ASSERT_NE(nullptr, boost::get_error_info<boost::throw_line>(e));
        EXPECT_GT(*boost::get_error_info<boost::throw_line>(e), 0);
    };
    try {
        boost::rethrow_exception(captured);
    } catch (const errors::failure& e) {
        check(e);
        // A plain copy must also keep the attached errinfo and the throw line, not only the
        // message.
        const errors::failure by_value(e);
        check(by_value);
    }
}

// The log shows the message once, as what(), followed by the attached values.
TEST(MediaErrors, DiagnosticTextListsMessageAndValues) {
    try {
        BOOST_THROW_EXCEPTION(errors::failure("could't open file")
                              << boost::errinfo_errno(1094995529) << boost::errinfo_api_function("av_open_input_file"));
    } catch (...) {
        // Boost's text holds the throw location, the dynamic type name, what() and each attached
        // value.
        const std::string text = boost::current_exception_diagnostic_information();
        EXPECT_NE(std::string::npos, text.find("errors_test"));
        EXPECT_NE(std::string::npos, text.find("quillmark::errors::failure"));
        const size_t first = text.find("could't open file");
        ASSERT_NE(std::string::npos, first);
        // Searching again from first + 1 proves the message appears only once in the diagnostic
        // text.
        EXPECT_EQ(std::string::npos, text.find("could't open file", first + 1));
        EXPECT_NE(std::string::npos, text.find("1094995529"));
        EXPECT_NE(std::string::npos, text.find("av_open_input_file"));
    }
}
