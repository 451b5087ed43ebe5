/*
 * Opens media through the splitter creator and wraps the demuxer in a handle. open_async runs the
 * same path-based open on a detached thread, where open_job turns any exception into a Failure
 * callback and call_back logs whatever the callback throws. get_media_file_info wraps a handle in
 * a description whose stream counts are taken when it is made.
 */
#include "media/media_file.h"

#include <exception>

#include <boost/make_shared.hpp>
#include <boost/thread/thread.hpp>

#include "core/dt_log.h"
#include "core/signal_stack.h"
#include "media/errors.h"
#include "media/media_splitter_creator.h"

namespace quillmark {
namespace media {

namespace {

class media_file_info_ : public media_file_info {
public:
    explicit media_file_info_(const media_handle_ptr& handle) : media_file_info(new Impl(handle)) {}
};

// The callback is the caller's code: whatever it throws is logged here, since
// nothing else on this thread could catch it, and it is never called twice.
void call_back(const media_file::open_callback& callback, media_file::OpenResult result,
               const media_handle_ptr& handle) {
    try {
        callback(result, handle);
    } catch (const std::exception& e) {
        dt_log_record(dt_log_error) << "[media_file::open_async] callback threw: " << e.what();
    } catch (...) {
        dt_log_record(dt_log_error) << "[media_file::open_async] callback threw an unknown exception";
    }
}

void open_job(const std::string& path, const media_file::open_callback& callback) {
    ensure_alternate_signal_stack();
    // With an empty callback nobody could receive the result, so nothing is opened.
    if (!callback)
        return;
    media_handle_ptr handle;
    try {
        handle = media_file::open(path);
    } catch (...) {
        call_back(callback, media_file::Failure, media_handle_ptr());
        return;
    }
    call_back(callback, media_file::Success, handle);
}

}  // namespace

media_handle_ptr media_file::open(const std::string& path) {
    media_splitter_ptr splitter = media_splitter_creator::create(path.c_str());
    return media_handle::create(splitter);
}

media_handle_ptr media_file::open(const InputStreamPtr& stream, std::string format) {
    media_splitter_ptr splitter = media_splitter_creator::create(stream, format);
    return media_handle::create(splitter);
}

void media_file::open_async(const std::string& path, open_callback callback) {
    // boost::thread copies the bound path and callback, so the caller's values may go away at
    // once; detaching leaves no thread to join.
    boost::thread(&open_job, path, std::move(callback)).detach();
}

media_file_info_ptr media_file::get_media_file_info(boost::shared_ptr<media_handle> handle) {
    if (!handle)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    return boost::make_shared<media_file_info_>(handle);
}

}  // namespace media
}  // namespace quillmark
