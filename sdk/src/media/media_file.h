#pragma once
// Opening media files for the application, synchronously or on a thread of
// their own, and describing them.

#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "media/input_stream.h"
#include "media/media_file_info.h"
#include "media/media_handle.h"
#include "media/video_data.h"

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

    typedef boost::function<void(OpenResult, boost::shared_ptr<video_data>)> thumbnail_callback;

    // One picture of a video stream: from the middle of a file longer than a
    // second, else its first. `stream` counts among the video streams only, -1
    // for the first. The picture is scaled to `width` x `height`, where 0 lets a
    // side follow the other's scale, and converted to `format`; format -1 with
    // both sides 0 gives the decoded picture as it is. Null, after a line on the
    // stream log, when there is no such stream, no picture before the end, or
    // the size asks for none (both sides 0 with a format). Errors of reading,
    // decoding and converting reach the caller; errors::invalid_pointer for a
    // null handle or one without a demuxer. Moves the demuxer's position.
    static video_data_ptr receive_thumbnail(boost::shared_ptr<media_handle> handle, int stream,
                                            dt_pixel_format_t format, int width, int height);
    // As receive_thumbnail, on a new, detached thread that holds the handle
    // until it ends, and calls `callback` there exactly once: Success with the
    // picture, or Failure with null. Whatever the callback throws is logged and
    // swallowed. Only a failure to start the thread reaches the caller.
    static void receive_thumbnail_async(boost::shared_ptr<media_handle> handle, thumbnail_callback callback,
                                        int stream, dt_pixel_format_t format, int width, int height);
};

}  // namespace media
}  // namespace quillmark
