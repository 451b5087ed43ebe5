#pragma once
// Every detail that differs between FFmpeg releases lives here, so the rest of
// the media library reads the same on any FFmpeg from 5.1 on: packet and frame
// ownership, channel layouts, the send/receive codec calls, codec-context
// release and the custom-I/O read result.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <cstdint>

#include <boost/shared_ptr.hpp>

namespace quillmark {
namespace media {
namespace ffcompat {

// --- Packets and frames ------------------------------------------------------

// A packet in a shared pointer whose release unreferences and frees it.
// Throws errors::bad_alloc when FFmpeg has no memory.
boost::shared_ptr<AVPacket> make_packet();
// Makes a packet's payload its own (reference counted), so that it no longer
// points into a demuxer's buffers. Returns FFmpeg's result.
int make_packet_self_contained(AVPacket* packet);

// A frame in a shared pointer whose release frees the frame and its buffers.
boost::shared_ptr<AVFrame> make_frame();

// --- Codec contexts ----------------------------------------------------------

// Closes and frees a context and everything it owns (extradata, matrices).
void free_codec_context(AVCodecContext* context);

// --- Channel layouts ---------------------------------------------------------

int channel_count(const AVChannelLayout& layout);
// The layout's bit mask; 0 when the layout has no mask (unspecified order).
uint64_t channel_mask(const AVChannelLayout& layout);
// Sets `layout` from a bit mask, or to the default layout of `channels` when
// the mask is 0 or does not match the channel count.
void set_channel_layout(AVChannelLayout& layout, int channels, uint64_t mask);

// --- Send/receive decoding and encoding --------------------------------------

enum class codec_result {
    ok,          // a frame or packet came out
    again,       // the codec needs more input
    end,         // drained: nothing more will come
    failed,      // an error; the FFmpeg code is in `error`
};

// Sends `packet` (null to drain) to a decoder.
codec_result send_packet(AVCodecContext* decoder, const AVPacket* packet, int& error);
codec_result receive_frame(AVCodecContext* decoder, AVFrame* frame, int& error);
// Sends `frame` (null to drain) to an encoder.
codec_result send_frame(AVCodecContext* encoder, const AVFrame* frame, int& error);
codec_result receive_packet(AVCodecContext* encoder, AVPacket* packet, int& error);

// --- Custom I/O --------------------------------------------------------------

// FFmpeg's read callbacks must report the end of input as AVERROR_EOF: a
// result of 0 is taken as "try again" and can spin for ever. Errors pass
// through, so that a failed read is not mistaken for the end.
inline int io_read_result(int bytes) { return bytes == 0 ? AVERROR_EOF : bytes; }

// --- Streams -----------------------------------------------------------------

// The time base of the codec behind a demuxed stream, as probing left it;
// its denominator is 0 when the demuxer knows none.
AVRational stream_codec_time_base(const AVStream* stream);
// Appends a copy of every side-data entry of `from` to `to`, in order.
// Returns 0 or FFmpeg's error.
int copy_stream_side_data(const AVStream* from, AVStream* to);

}  // namespace ffcompat
}  // namespace media
}  // namespace quillmark
