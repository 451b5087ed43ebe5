#pragma once
// The video decoder over FFmpeg's send/receive calls.

#include <deque>
#include <vector>

#include "ffmpeg/ff_codec.h"
#include "ffmpeg/ff_picture.h"
#include "media/video_decoder.h"

namespace quillmark {
namespace media {

class ff_video_decoder_impl : public video_decoder::Impl {
public:
    // Throws decoder::create_error when the codec is missing or does not open.
    explicit ff_video_decoder_impl(const video_decoder_info& info);
    ~ff_video_decoder_impl() override;

    void reset() override;
    video_data_ptr decode(media_packet_ptr packet) override;
    video_data_timed_ptr decode_timed(media_packet_ptr packet) override;
    video_decoder_info_ptr get_decoder_info() const override;
    video_decoder_additional_info_ptr get_additional_info() const override;

private:
    // The next decoded frame, or null; `packet` null drains the codec.
    AVFramePtr next_frame(const media_packet* packet, const char* caller);
    void send(const media_packet* packet, const char* caller);
    // Moves every frame the codec has ready into pending_.
    void receive_ready(const char* caller);
    [[noreturn]] void fail(const char* caller, const char* call, int code);

    AVCodecContextPtr context_;
    // PNG and APNG: text and profile chunks are left out of what the codec gets.
    bool strips_png_chunks_ = false;
    video_decoder_additional_info_ptr additional_info_;
    bool has_previous_ = false;
    double previous_timestamp_ = 0;  // seconds

    // A packet may complete several pictures; the later ones wait here.
    std::deque<AVFramePtr> pending_;
    // A null packet has been sent: the codec takes no more until flushed.
    bool drained_ = false;
    // Timing of a drain, which has no packet of its own.
    dt_rational_t last_time_base_;
    dt_rational_t last_frame_rate_;
};

}  // namespace media
}  // namespace quillmark
