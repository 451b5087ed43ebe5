/*
 * Builds a stream_info snapshot from an FFmpeg stream. The Impl constructor copies each value it
 * reports out of the AVStream at once, so every getter only returns a stored field. When the
 * stream states no duration, the container's duration is converted into the stream's time base
 * instead. The first dts is always reported unknown, and language and metadata stay empty.
 * ff_stream_info::create and the public constructor both hand the work to that Impl.
 */
#include "ffmpeg/ff_stream_info.h"

#include <cmath>
#include <limits>

#include <boost/make_shared.hpp>

extern "C" {
#include <libavformat/avformat.h>
}

#include "ffmpeg/ff_decoder_info.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

namespace {

InitializeFFMPEG initializeFFMPEGForStreamInfo;

dt_rational_t to_rational(AVRational value) { return dt_rational_t{value.num, value.den}; }

// The container's duration (microseconds) in the stream's time base, rounded
// to the nearest tick; unknown when either is unknown or out of range.
int64_t container_duration_in(const AVFormatContext* context, AVRational time_base) {
    if (!context || context->duration == AV_NOPTS_VALUE || time_base.num == 0)
        return AV_NOPTS_VALUE;
    // Microseconds become seconds, then ticks, plus 0.5 so the cast rounds a positive value to the
    // nearest tick. For example, time base 1/90000 and 2,500,000 µs give 90000 × 2.5 / 1 + 0.5 =
    // 225000.5, which becomes 225000.
    const double ticks = time_base.den * (context->duration / 1000000.0) / time_base.num + 0.5;
    // From about 9.2e18 the value no longer fits in int64_t, and the cast would be undefined, so
    // such values and NaN or infinity count as unknown.
    if (!std::isfinite(ticks) || std::fabs(ticks) >= 9.2e18)
        return AV_NOPTS_VALUE;
    return static_cast<int64_t>(ticks);
}

class ff_stream_info_impl : public stream_info::Impl {
public:
    ff_stream_info_impl(const AVFormatContext* context, const AVStream* stream) {
        // Both checks run before anything is read, because the decoder description below is built
        // from codecpar.
        if (!stream || !stream->codecpar)
            BOOST_THROW_EXCEPTION(errors::invalid_pointer());
        index_ = stream->index;
        id_ = stream->id;
        frame_rate_ = to_rational(stream->r_frame_rate);
        // FFmpeg keeps the first dts to itself now.
        first_dts_ = AV_NOPTS_VALUE;
        time_base_ = to_rational(stream->time_base);
        start_time_ = stream->start_time;
        // The container is only consulted when the stream leaves its own duration unknown; a null
        // context then yields unknown.
        duration_ = stream->duration != AV_NOPTS_VALUE ? stream->duration
                                                       : container_duration_in(context, stream->time_base);
        frames_count_ = stream->nb_frames;
        sample_aspect_ratio_ = to_rational(stream->sample_aspect_ratio);
        avg_frame_rate_ = to_rational(stream->avg_frame_rate);
        // The only field not copied from a plain stream value: the decoder description is made
        // from the codec parameters.
        decoder_info_ = create_ff_decoder_info(stream->codecpar);
    }

    int get_index() const override { return index_; }
    int get_id() const override { return id_; }
    dt_rational_t get_frame_rate() const override { return frame_rate_; }
    int64_t get_first_dts() const override { return first_dts_; }
    dt_rational_t get_time_base() const override { return time_base_; }
    int64_t get_start_time() const override { return start_time_; }
    int64_t get_duration() const override { return duration_; }
    std::string get_language() const override { return language_; }
    int64_t get_frames_count() const override { return frames_count_; }
    dt_rational_t get_sample_aspect_ratio() const override { return sample_aspect_ratio_; }
    stream_info::metadata_ptr get_metadata() const override { return metadata_; }
    dt_rational_t get_avg_frame_rate() const override { return avg_frame_rate_; }
    decoder_info_ptr get_decoder_info() const override { return decoder_info_; }

private:
    int index_ = 0;
    int id_ = 0;
    dt_rational_t frame_rate_;
    int64_t first_dts_ = AV_NOPTS_VALUE;
    dt_rational_t time_base_;
    int64_t start_time_ = AV_NOPTS_VALUE;
    int64_t duration_ = AV_NOPTS_VALUE;
    std::string language_;
    int64_t frames_count_ = 0;
    dt_rational_t sample_aspect_ratio_;
    stream_info::metadata_ptr metadata_;
    dt_rational_t avg_frame_rate_;
    decoder_info_ptr decoder_info_;
};

}  // namespace

// Throws from the Impl constructor surface here, before any shared pointer exists.
stream_info_ptr ff_stream_info::create(const AVFormatContext* context, const AVStream* stream) {
    return boost::make_shared<ff_stream_info>(context, stream);
}

ff_stream_info::ff_stream_info(const AVFormatContext* context, const AVStream* stream)
    : stream_info(new ff_stream_info_impl(context, stream)) {}

ff_stream_info::~ff_stream_info() = default;

}  // namespace media
}  // namespace quillmark
