#pragma once
// FFmpeg's send/receive decoding behind audio_decoder. Every frame a packet
// yields lands in the packet's block; frames in another format than the
// output format are converted first.

#include <boost/shared_ptr.hpp>

#include "ffmpeg/ff_codec.h"
#include "media/audio_buffer.h"
#include "media/audio_convert.h"
#include "media/audio_decoder.h"
#include "media/fixed_memory_buffer.h"

struct AVFrame;
struct AVPacket;

namespace quillmark {
namespace media {

class ff_audio_decoder_impl : public audio_decoder::Impl {
public:
    explicit ff_audio_decoder_impl(const audio_decoder_info* info);
    ~ff_audio_decoder_impl() override;

    void reset() override;
    audio_data_ptr decode(media_packet_ptr packet) override;
    audio_data_timed_ptr decode_timed(media_packet_ptr packet) override;
    audio_decoder_info_ptr get_decoder_info() override;
    audio_decoder_additional_info_ptr get_additional_info() override { return additional_info_; }
    void restart() override { reset(); }
    audio_data_ptr drain() override;
    audio_data_timed_ptr drain_timed() override;
    audio_format_ptr get_output_format() const override { return output_format_; }

private:
    // Loads `packet_` with the packet's payload and properties; false when
    // there is nothing to decode.
    bool load_packet(const media_packet& packet);
    // Sends `packet` (null to drain) and collects every frame that follows.
    void send_and_receive(const AVPacket* packet);
    void receive_frames();
    void append_frame(const AVFrame* frame);
    // Moves what the converter still holds to the samples and drops the
    // converter.
    void end_conversion();
    // Moves a waiting single block into the FIFO, before anything else goes in.
    void settle_single();
    audio_data_ptr take_samples();
    audio_data_timed_ptr timed(audio_data_ptr block);

    AVCodecContextPtr context_;
    audio_format_ptr output_format_;
    audio_buffer_ptr samples_;
    // The packet's block when its one frame needed no conversion; set only
    // while samples_ is empty.
    audio_data_ptr single_;
    double position_ = 0;
    utils::fixed_memory_buffer scratch_;
    audio_decoder_additional_info_ptr additional_info_;
    boost::shared_ptr<AVFrame> frame_;
    boost::shared_ptr<AVPacket> packet_;
    // Brings frames that differ from the output format into it; made for the
    // format of the frames that needed it.
    audio_convert_ptr converter_;
    audio_format_ptr converter_input_;
    bool drained_ = false;
};

}  // namespace media
}  // namespace quillmark
