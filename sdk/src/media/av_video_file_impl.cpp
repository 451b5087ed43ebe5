#include "media/av_video_file_impl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <boost/make_shared.hpp>

#include "media/audio_convert_utils.h"
#include "media/av_video_file_audio_source.h"
#include "media/av_video_file_video_source.h"
#include "media/errors.h"
#include "media/media_splitter_creator.h"
#include "media/video_decoder_creator.h"

namespace quillmark {
namespace media {

namespace {

const int picture_width = 640;
const int bicubic = 4;
const int output_rate = 44100;
const int64_t front_left_right = 3;
// FFmpeg's mark of an unknown time stamp.
const int64_t no_timestamp = std::numeric_limits<int64_t>::min();
// How far before a seek target the demuxer is first aimed when it lands
// after it; doubled at each further try.
const double first_step_back = 1000;
// Later than any file ends, early enough for a time stamp in microseconds.
const double far_future = 1e12;

double milliseconds(int64_t ticks, dt_rational_t time_base) {
    if (time_base.den == 0)
        return 0;
    return static_cast<double>(ticks) * time_base.num / time_base.den * 1000;
}

// A packet without time stamps is taken to start where it is wanted.
bool starts_at_or_before(const media_packet& packet, double ms) {
    const int64_t start = packet.get_pts() != no_timestamp ? packet.get_pts() : packet.get_dts();
    return start == no_timestamp || milliseconds(start, packet.get_time_base()) <= ms;
}

// Pictures keep their own aspect ratio at the preview's width.
int scaled_height(int width, int height) {
    if (width <= 0 || height <= 0)
        BOOST_THROW_EXCEPTION(picture_convert::error());
    return static_cast<int>(height * (static_cast<double>(picture_width) / width));
}

}  // namespace

av_video_file_impl::av_video_file_impl(const char* path) {
    splitter_ = media_splitter_creator::create(path);
    const unsigned streams = splitter_->get_file_info()->get_streams_count();
    for (unsigned i = 0; i < streams; ++i) {
        const stream_info_ptr stream = splitter_->get_stream_info(i);
        const decoder_info_ptr info = stream ? stream->get_decoder_info() : decoder_info_ptr();
        if (!info)
            continue;
        if (info->get_codec_type() == DT_MEDIA_TYPE_VIDEO && video_stream_index_ < 0) {
            video_stream_index_ = static_cast<int>(i);
            open_video(*stream, dynamic_cast<const video_decoder_info*>(info.get()));
        } else if (info->get_codec_type() == DT_MEDIA_TYPE_AUDIO && audio_stream_index_ < 0) {
            audio_stream_index_ = static_cast<int>(i);
            open_audio(*stream, dynamic_cast<const audio_decoder_info*>(info.get()));
        }
    }
}

av_video_file_impl::~av_video_file_impl() = default;

void av_video_file_impl::open_video(const stream_info& stream, const video_decoder_info* info) {
    if (!info)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    video_decoder_ = video_decoder_creator::create(info);
    if (!video_decoder_)
        BOOST_THROW_EXCEPTION(decoder::create_error());
    const int height = scaled_height(info->get_width(), info->get_height());
    video_format_ = video_format::create(picture_width, height, DT_PIX_FMT_RGB24);
    picture_converter_ = picture_convert_creator::create(info->get_width(), info->get_height(), info->get_pix_fmt(),
                                                         picture_width, height, DT_PIX_FMT_RGB24, bicubic);
    converter_width_ = info->get_width();
    converter_height_ = info->get_height();
    converter_format_ = info->get_pix_fmt();
    video_duration_ = milliseconds(stream.get_duration(), stream.get_time_base());
    const dt_rational_t rate = stream.get_frame_rate();
    frame_rate_ = rate.den != 0 ? static_cast<double>(rate.num) / rate.den : 0;
    video_side_.reset(new av_video_file_video_source(this));
    video_enabled_ = true;
}

void av_video_file_impl::open_audio(const stream_info& stream, const audio_decoder_info* info) {
    if (!info)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    audio_decoder_ = audio_decoder::create(info);
    if (!audio_decoder_)
        BOOST_THROW_EXCEPTION(decoder::create_error());
    stream_format_ = audio_decoder_->get_output_format();
    audio_format_ = audio_format::create(output_rate, DT_SAMPLE_FMT_S16, 2, front_left_right);
    resampler_ = audio_convert_utils::create_resample_convert(audio_format_.get(), stream_format_.get());
    audio_duration_ = milliseconds(stream.get_duration(), stream.get_time_base());
    audio_side_.reset(new av_video_file_audio_source(this));
    audio_enabled_ = true;
}

bool av_video_file_impl::read_next_packet() {
    if (end_of_file_)
        return false;
    const media_packet_ptr packet = splitter_->read_packet();
    if (!packet) {
        end_of_file_ = true;
        return false;
    }
    queue_packet(packet);
    return true;
}

void av_video_file_impl::queue_packet(const media_packet_ptr& packet) {
    const int index = packet->get_stream_index();
    if (index == video_stream_index_ && video_enabled_)
        video_packets_.push(packet);
    else if (index == audio_stream_index_ && audio_enabled_)
        audio_packets_.push(packet);
}

media_packet_ptr av_video_file_impl::read_packet(packet_queue& queue) {
    for (;;) {
        if (!queue.empty()) {
            media_packet_ptr packet;
            queue.wait_and_pop(packet);
            return packet;
        }
        if (!read_next_packet())
            return media_packet_ptr();
    }
}

audio_data_ptr av_video_file_impl::from_seek_target(const media_data_timed<audio_data>& decoded, bool timed) {
    // Without a time stamp the block's place is unknown: it is taken as the target's.
    if (!timed) {
        skipping_to_target_ = false;
        return decoded.data;
    }
    if (decoded.position + decoded.duration <= seek_target_)
        return audio_data_ptr();
    skipping_to_target_ = false;
    const int early =
        static_cast<int>((seek_target_ - decoded.position) * stream_format_->get_sample_rate() / 1000 + 0.5);
    if (early <= 0)
        return decoded.data;
    const audio_buffer_ptr cut = audio_buffer::create(audio_buffer::same_format, stream_format_.get());
    cut->push_back(decoded.data.get());
    cut->pop_front(early);
    return cut->pop_front(cut->get_samples_count());
}

void av_video_file_impl::drain_audio() {
    if (audio_drained_)
        return;
    audio_drained_ = true;
    push_decoded(*audio_decoder_->drain_timed(), true);
    resampler_->flush();
}

void av_video_file_impl::push_decoded(const media_data_timed<audio_data>& decoded, bool timed) {
    audio_data_ptr block = decoded.data;
    if (skipping_to_target_ && block && block->get_samples_count() > 0)
        block = from_seek_target(decoded, timed);
    if (block && block->get_samples_count() > 0)
        resampler_->push_back(block.get());
}

boost::shared_ptr<media_data_timed<audio_data>> av_video_file_impl::read_audio(double ms) {
    if (!audio_enabled_)
        return audio_data_timed_ptr();
    // Worked out in double so that no length, however odd, overflows an int.
    const double samples = audio_format_->get_sample_rate() * ms / 1000 + 0.5;
    if (!(samples >= 1))
        return audio_data_timed_ptr();
    const int wanted = samples < std::numeric_limits<int>::max() ? static_cast<int>(samples)
                                                                  : std::numeric_limits<int>::max();
    while (resampler_->get_samples_count() < wanted) {
        const media_packet_ptr packet = read_packet(audio_packets_);
        if (!packet) {
            drain_audio();
            break;
        }
        // Blocks are timed by the samples handed out; the decoder's timing
        // only finds the seek target.
        push_decoded(*audio_decoder_->decode_timed(packet), packet->get_pts() != no_timestamp);
    }
    if (resampler_->get_samples_count() == 0)
        return audio_data_timed_ptr();
    audio_data_timed_ptr result = boost::make_shared<media_data_timed<audio_data>>();
    result->data = resampler_->pop_front(std::min(wanted, resampler_->get_samples_count()));
    result->duration = result->data->get_samples_count() * 1000.0 / audio_format_->get_sample_rate();
    result->position = audio_position_;
    audio_position_ += result->duration;
    return result;
}

double av_video_file_impl::skip_audio(double ms) {
    read_audio(ms);
    return audio_position_;
}

void av_video_file_impl::enable_audio(bool on) {
    if (on && !audio_enabled_) {
        audio_packets_.clear();
        audio_decoder_->reset();
        audio_drained_ = false;
    }
    if (!on)
        audio_packets_.clear();
    audio_enabled_ = on;
}

video_data_timed_ptr av_video_file_impl::read_video() {
    if (!video_enabled_)
        return video_data_timed_ptr();
    for (;;) {
        const media_packet_ptr packet = read_packet(video_packets_);
        // At the end of the file a null packet takes out, one by one, the
        // pictures the decoder held for reordering.
        const video_data_timed_ptr picture = video_decoder_->decode_timed(packet);
        if (!picture) {
            if (!packet)
                return video_data_timed_ptr();
            continue;
        }
        video_data_timed_ptr result = boost::make_shared<media_data_timed<video_data>>();
        result->data = scale(picture->data);
        result->duration = picture->duration;
        result->position = picture->position;
        video_position_ = picture->position;
        return result;
    }
}

video_data_ptr av_video_file_impl::scale(const video_data_ptr& picture) {
    const int width = picture->get_width();
    const int height = picture->get_height();
    const dt_pixel_format_t format = picture->get_pixel_format();
    // The converter refuses pictures of another size or format than it was
    // made for; a stream may change both midway.
    if (width != converter_width_ || height != converter_height_ || format != converter_format_) {
        picture_converter_.reset();
        picture_converter_ = picture_convert_creator::create(width, height, format, picture_width,
                                                             scaled_height(width, height), DT_PIX_FMT_RGB24, bicubic);
        converter_width_ = width;
        converter_height_ = height;
        converter_format_ = format;
    }
    return picture_converter_->convert(picture);
}

double av_video_file_impl::skip_video(double ms) {
    double skipped = 0;
    while (ms > skipped) {
        const video_data_timed_ptr picture = read_video();
        if (!picture)
            break;
        skipped += picture->duration;
    }
    return video_position_;
}

void av_video_file_impl::enable_video(bool on) {
    if (on && !video_enabled_) {
        video_decoder_->reset();
        video_packets_.clear();
    }
    if (!on)
        video_packets_.clear();
    video_enabled_ = on;
}

void av_video_file_impl::seek(double ms) {
    if (!std::isfinite(ms))
        BOOST_THROW_EXCEPTION(errors::invalid_argument());
    video_packets_.clear();
    audio_packets_.clear();
    if (audio_stream_index_ >= 0) {
        // A new resampler rather than an emptied one: libswresample keeps
        // samples of its own from before the seek, and after the end of the
        // file it has been flushed.
        resampler_.reset();
        resampler_ = audio_convert_utils::create_resample_convert(audio_format_.get(), stream_format_.get());
    }
    end_of_file_ = false;
    land_before(ms);
    audio_position_ = ms;
    audio_drained_ = false;
    seek_target_ = ms;
    skipping_to_target_ = true;
}

void av_video_file_impl::land_before(double ms) {
    const dt_rational_t time_base = splitter_->get_file_info()->get_time_base();
    if (time_base.num == 0)
        return;
    // The sound sets the pace when there is any.
    const int pace = audio_stream_index_ >= 0 ? audio_stream_index_ : video_stream_index_;
    const double pace_duration = audio_stream_index_ >= 0 ? audio_duration_ : video_duration_;
    // The demuxer lands on a key frame at or after its target, or fails when
    // there is none after it: aim earlier and earlier until the first packet
    // of the pace stream starts at or before `ms`.
    // Past the end there is nothing to find; aiming at the end keeps the
    // time stamps in range.
    const double from = std::min(ms, pace_duration > 0 ? pace_duration : far_future);
    double back = 0;
    for (;;) {
        const double aim = std::max(0.0, from - back);
        back = back == 0 ? first_step_back : back * 2;
        try {
            splitter_->seek(static_cast<dt_ts_t>(time_base.den * (aim / 1000) / time_base.num));
        } catch (const media_splitter::error&) {
            if (aim == 0)
                throw;
            continue;
        }
        // Packets read on the way are kept for their sides.
        media_packet_ptr packet;
        while ((packet = splitter_->read_packet()) && packet->get_stream_index() != pace)
            queue_packet(packet);
        if (packet)
            queue_packet(packet);
        else
            end_of_file_ = true;
        if (aim == 0 || (packet ? starts_at_or_before(*packet, ms) : ms >= pace_duration))
            return;
        video_packets_.clear();
        audio_packets_.clear();
        end_of_file_ = false;
    }
}

}  // namespace media
}  // namespace quillmark
