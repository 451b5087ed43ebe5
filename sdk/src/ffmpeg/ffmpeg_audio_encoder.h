#pragma once
// The FFmpeg audio encoder, registered as "ffmpeg" in the audio encoder
// registry. Blocks of any format are converted to a format the codec takes,
// cut into codec frames (pts counted in samples, time base 1 / sample rate)
// and encoded; packets wait in a queue until taken.
//
// Parameters: "audio-codec" (FFmpeg encoder name; "vorbis" means libvorbis),
// the four audio format parameters of the input, and "audio-bitrate" (bit/s;
// absent or empty keeps the codec's default).

#include <cstdint>
#include <deque>

#include <boost/shared_ptr.hpp>

#include "core/media_settings.h"
#include "ffmpeg/ff_codec.h"
#include "media/audio_convert.h"
#include "media/audio_encoder_queue.h"

struct AVCodec;
struct AVFrame;
struct AVPacket;

namespace quillmark {
namespace media {

class ffmpeg_audio_encoder : public audio_encoder_queue::Impl {
public:
    // Configures the codec context without opening it. Throws
    // audio_encoder_queue::error for null settings or an unknown codec,
    // boost::bad_lexical_cast for a missing or malformed number, and the
    // converter's errors.
    explicit ffmpeg_audio_encoder(const boost::shared_ptr<media_settings>& settings);
    ~ffmpeg_audio_encoder() override;

    void open() override;
    void send_audio(const audio_data* block) override;
    void send_audio(const media_data_timed<audio_data>* chunk) override;
    // Always throws std::runtime_error.
    void send_audio(const audio_data* block, int64_t pts);
    media_packet_ptr receive_packet() override;
    // Always empty.
    audio_encoder_queue::extra_data_ptr get_extra_data() const override;
    // The AVCodecContext*.
    void* get_private_data() const override;
    audio_format_ptr get_audio_format() const override;

private:
    // Encodes one codec frame from the converter's output; false when too few
    // samples wait for one. The `last` frame may be short.
    bool encode_frame(bool last);
    // Encodes the samples still waiting, then drains the codec.
    void drain();
    // Sends `frame` (null to drain) and queues every packet that comes out.
    void encode(const AVFrame* frame, bool draining);
    // The frame to fill with `samples` samples: the last one again once the
    // codec has let go of its buffers (a codec frame may be 64 samples, so a
    // frame made anew each time would cost several allocations per frame).
    AVFrame* writable_frame(int samples);

    AVCodecContextPtr context_;
    std::deque<media_packet_ptr> packets_;
    // Where the next packet is received; empty once handed out.
    boost::shared_ptr<AVPacket> spare_packet_;
    audio_convert_ptr converter_;
    int64_t next_pts_ = 0;
    boost::shared_ptr<AVFrame> frame_;
    const AVCodec* codec_ = nullptr;
    audio_format_ptr codec_format_;
};

}  // namespace media
}  // namespace quillmark
