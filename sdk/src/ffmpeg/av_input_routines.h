#pragma once
// Opening and reading FFmpeg inputs, for the demuxer and the stream copy
// engine. Inputs never reach a protocol other than the one they were opened
// with: a path reads local files only, a byte source nothing but itself, so a
// playlist or concat file cannot make FFmpeg fetch from elsewhere.

#include <boost/shared_ptr.hpp>

#include "ffmpeg/ff_media_packet.h"
#include "media/input_stream.h"
#include "media/types.h"

struct AVDictionary;
struct AVFormatContext;
struct AVInputFormat;

namespace quillmark {
namespace media {

// Releasing it closes the input.
typedef boost::shared_ptr<AVFormatContext> AVFormatContextPtr;

namespace details {

// Opens a local file. `options` may be null; on return it holds the options
// FFmpeg did not take. Throws errors::failure "could't open file".
AVFormatContextPtr dt_av_open_input_file(const char* path, const AVInputFormat* format, AVDictionary** options);
// Opens a byte source, named "inputstream". The context keeps the stream
// alive until it is released. Throws errors::failure "could't open stream",
// errors::bad_alloc.
AVFormatContextPtr dt_av_open_input_file(InputStreamPtr stream, const AVInputFormat* format,
                                         AVDictionary** options);
// Throws errors::failure "could't receive stream info".
void dt_av_find_stream_info(AVFormatContext* context);
// Throws errors::bad_alloc.
AVPacketPtr dt_av_create_packet();
// The next packet, with a payload of its own; null with `end` set at the end
// of the input. Throws media_splitter::error when reading fails, an I/O error
// included: a broken input must never pass for a finished one.
AVPacketPtr dt_av_read_frame(AVFormatContext* context, bool& end);
// Throws media_splitter::error.
void dt_av_seek_frame(AVFormatContext* context, int stream_index, dt_ts_t timestamp, int flags);

}  // namespace details
}  // namespace media
}  // namespace quillmark
