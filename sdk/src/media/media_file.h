#pragma once
// Opening media files for the application, synchronously or on a thread of
// their own, and describing them.

#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "media/input_stream.h"
#include "media/media_file_info.h"
#include "media/media_handle.h"

namespace quillmark {
namespace media {

class media_file {
public:
    enum OpenResult {
        Success = 0,
        Failure = 1,  // nothing was produced; the pointer is null
    };

    typedef boost::function<void(OpenResult, boost::shared_ptr<media_handle>)> open_callback;

    // Throw what opening the demuxer throws (errors::failure and others).
    static media_handle_ptr open(const std::string& path);
    // `format` is an FFmpeg input format short name, empty to probe.
    static media_handle_ptr open(const InputStreamPtr& stream, std::string format);

    // Opens `path` on a new, detached thread and calls `callback` there exactly
    // once: Success with the handle, or Failure with null. An empty callback
    // opens nothing. Only a failure to start the thread reaches the caller.
    static void open_async(const std::string& path, open_callback callback);

    // Throws errors::invalid_pointer for a null handle, and what describing a
    // stream throws.
    static media_file_info_ptr get_media_file_info(boost::shared_ptr<media_handle> handle);
};

}  // namespace media
}  // namespace quillmark
