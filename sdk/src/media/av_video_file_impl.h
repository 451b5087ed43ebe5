#pragma once
// The work of av_video_file: one demuxer feeding two packet queues, one per
// side, each side decoding and converting on its reader's thread.

#include <cstddef>
#include <memory>

#include "core/concurrent_queue.h"
#include "media/audio_convert.h"
#include "media/audio_decoder.h"
#include "media/av_source.h"
#include "media/media_splitter.h"
#include "media/picture_convert.h"
#include "media/video_decoder.h"

namespace quillmark {
namespace media {

class av_video_file_impl : public av_source::Impl {
public:
    // Throws as av_video_file's constructor.
    explicit av_video_file_impl(const char* path);
    ~av_video_file_impl() override;

    video_source* video() override { return video_side_.get(); }
    audio_source* audio() override { return audio_side_.get(); }
    void seek(double ms) override;
    // The file source has no settings.
    void apply_settings(media_settings_ptr) override {}

    // The sides' operations.
    boost::shared_ptr<media_data_timed<audio_data>> read_audio(double ms);
    double skip_audio(double ms);
    void enable_audio(bool on);
    bool audio_enabled() const { return audio_enabled_; }
    double get_audio_position() const { return audio_position_; }
    double get_audio_duration() const { return audio_duration_; }
    audio_format_ptr get_audio_format() const { return audio_format_; }

    video_data_timed_ptr read_video();
    double skip_video(double ms);
    void enable_video(bool on);
    bool video_enabled() const { return video_enabled_; }
    double get_video_position() const { return video_position_; }
    double get_video_duration() const { return video_duration_; }
    video_format_ptr get_video_format() const { return video_format_; }
    double get_frame_rate() const { return frame_rate_; }

    std::size_t get_video_packets_count() const { return video_packets_.size(); }
    std::size_t get_audio_packets_count() const { return audio_packets_.size(); }
    int get_audio_samples_count() const { return resampler_ ? resampler_->get_samples_count() : 0; }

private:
    typedef utils::concurrent_queue<media_packet_ptr> packet_queue;

    void open_video(const stream_info& stream, const video_decoder_info* info);
    void open_audio(const stream_info& stream, const audio_decoder_info* info);
    // Demuxes one packet into the queue of its side; false at the end of the file.
    bool read_next_packet();
    void queue_packet(const media_packet_ptr& packet);
    // The side's next packet, demuxing as far as it takes; null at the end.
    media_packet_ptr read_packet(packet_queue& queue);
    // Seeks the demuxer to where the sound (else the pictures) starts at or
    // before `ms`, keeping the packets read to find out.
    void land_before(double ms);
    // What of a decoded block lies at or after the last seek target; null
    // when none does. `timed`: the block's packet had a time stamp.
    audio_data_ptr from_seek_target(const media_data_timed<audio_data>& decoded, bool timed);
    // Moves what the decoder and the resampler still hold into the resampler's output.
    void drain_audio();
    // Resamples decoded sound, less what lies before the last seek target.
    void push_decoded(const media_data_timed<audio_data>& decoded, bool timed);
    video_data_ptr scale(const video_data_ptr& picture);

    media_splitter_ptr splitter_;
    video_format_ptr video_format_;
    audio_format_ptr audio_format_;
    audio_decoder_ptr audio_decoder_;
    video_decoder_ptr video_decoder_;
    picture_convert_ptr picture_converter_;
    audio_convert_ptr resampler_;
    int audio_stream_index_ = -1;
    int video_stream_index_ = -1;
    std::unique_ptr<video_source> video_side_;
    std::unique_ptr<audio_source> audio_side_;
    packet_queue video_packets_;
    packet_queue audio_packets_;
    double video_position_ = 0;
    double audio_position_ = 0;
    bool video_enabled_ = false;
    bool audio_enabled_ = false;
    double video_duration_ = 0;
    double audio_duration_ = 0;
    double frame_rate_ = 0;
    bool end_of_file_ = false;

    // The decoder's format, which the resampler takes in.
    audio_format_ptr stream_format_;
    // The tail has been drained since the last seek.
    bool audio_drained_ = false;
    // Sound decoded before this position is dropped, until some is not.
    double seek_target_ = 0;
    bool skipping_to_target_ = false;
    // What the picture converter was made for.
    int converter_width_ = 0;
    int converter_height_ = 0;
    dt_pixel_format_t converter_format_ = DT_PIX_FMT_NONE;
};

}  // namespace media
}  // namespace quillmark
