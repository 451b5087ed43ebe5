#pragma once
// The FFmpeg video encoder, registered as "ffmpeg" in the video encoder
// registry. Each picture is encoded as it is sent; packets wait in a queue
// until taken.
//
// Parameters: "video-codec" (FFmpeg encoder name), "width", "height",
// "video-frame-rate" (the time base is its inverse), "video-pixfmt"
// ("PIX_FMT_YUV420P", the default, or "PIX_FMT_YUVJ420P"), "qmin", "qmax",
// "max_qdiff", "picture_quality" (each frame's quality when above 0),
// "bitrate" (default 0) and free options "ffmpeg/video/NAME[TYPE]".

#include <cstdint>
#include <queue>

#include "core/media_settings.h"
#include "ffmpeg/ff_codec.h"
#include "media/video_encoder_queue.h"

struct AVCodec;
struct AVFrame;

namespace quillmark {
namespace media {

class ffmpeg_video_encoder : public video_encoder_queue::Impl {
public:
    // Configures the codec context without opening it. Throws
    // video_encoder_queue::error for null settings or an unknown codec,
    // errors::not_implemented for another pixel format, and
    // boost::bad_lexical_cast for a missing or malformed number.
    explicit ffmpeg_video_encoder(const media_settings_ptr& settings);
    // Logs the encoder's time statistics.
    ~ffmpeg_video_encoder() override;

    void open() override;
    // Without a time: the frame carries no pts.
    void send_video(const video_data* picture) override;
    // At the record's position, in whole milliseconds; a null record flushes.
    void send_video(const media_data_timed<video_data>* timed) override;
    media_packet_ptr receive_packet() override;
    // The AVCodecContext*.
    void* get_private_data() const override;

private:
    // A null picture drains the codec.
    void encode(const video_data* picture, int64_t time_ms);

    AVCodecContextPtr context_;
    std::queue<media_packet_ptr> packets_;
    const AVCodec* codec_ = nullptr;
    int picture_quality_ = 0;
    double total_encode_ns_ = 0;
    uint64_t encode_calls_ = 0;
};

}  // namespace media
}  // namespace quillmark
