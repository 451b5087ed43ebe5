/*
 * Gives the decoder descriptions their out-of-line destructors and builds an audio description
 * from plain values. create wraps an audio_decoder_info_simple in a private subclass of
 * audio_decoder_info, whose base destructor deletes it. Parameters the caller cannot give come
 * back as 0, empty, a 0/1 time base or the S16 sample format.
 */
#include "media/decoder_info.h"

#include <memory>
#include <vector>

#include <boost/make_shared.hpp>

namespace quillmark {
namespace media {

// The base owns the Impl; audio_impl_ and video_impl_ in the subclasses point at this same object
// and are not deleted on their own.
decoder_info::~decoder_info() {
    delete impl_;
    impl_ = nullptr;
}

audio_decoder_info::~audio_decoder_info() = default;

video_decoder_info::~video_decoder_info() = default;

// A description that no codec library produced: the caller knows only the codec,
// the rate, the channels and the extradata, and the decoder works out the rest.
class audio_decoder_info_simple : public audio_decoder_info::Impl {
public:
    audio_decoder_info_simple(dt_codec_id_t codec_id, int sample_rate, int channels, const uint8_t* extradata,
                              int extradata_size)
        : codec_id_(codec_id), sample_rate_(sample_rate), channels_(channels) {
        // The bytes are copied, so the caller's buffer may go away once create returns; a null
        // pointer or a size of 0 or less leaves no extradata.
        if (extradata && extradata_size > 0)
            extradata_.assign(extradata, extradata + extradata_size);
    }

    // An empty vector gives null rather than a pointer to no bytes.
    const uint8_t* get_extradata() const override { return extradata_.empty() ? nullptr : extradata_.data(); }
    int get_extradata_size() const override { return static_cast<int>(extradata_.size()); }
    std::string get_codec_name() const override { return std::string(); }
    int get_codec_base() const override { return DT_CODEC_BASE_FFMPEG; }
    int get_codec_type() const override { return DT_MEDIA_TYPE_AUDIO; }
    dt_codec_id_t get_codec_id() const override { return codec_id_; }
    int get_codec_tag() const override { return 0; }
    int get_profile() const override { return 0; }
    int get_level() const override { return 0; }
    int32_t get_bit_rate() const override { return 0; }
    dt_rational_t get_time_base() const override { return dt_rational_t(); }
    int32_t get_rc_max_rate() const override { return 0; }
    int get_rc_buffer_size() const override { return 0; }

    int get_sample_rate() const override { return sample_rate_; }
    int get_channels_count() const override { return channels_; }
    dt_sample_format_t get_sample_format() const override { return DT_SAMPLE_FMT_S16; }
    int get_block_align() const override { return 0; }
    uint64_t get_channel_layout() const override { return 0; }
    int get_bits_per_coded_sample() const override { return 0; }
    int get_bits_per_raw_sample() const override { return 0; }

private:
    dt_codec_id_t codec_id_;
    int sample_rate_;
    int channels_;
    std::vector<uint8_t> extradata_;
};

namespace {

class audio_decoder_info_from_values : public audio_decoder_info {
public:
    // Exists to reach audio_decoder_info's protected constructor.
    explicit audio_decoder_info_from_values(audio_decoder_info_simple* impl) : audio_decoder_info(impl) {}
};

}  // namespace

audio_decoder_info_ptr audio_decoder_info::create(dt_codec_id_t codec_id, int sample_rate, int channels,
                                                  const uint8_t* extradata, int extradata_size) {
    std::unique_ptr<audio_decoder_info_simple> impl(
        new audio_decoder_info_simple(codec_id, sample_rate, channels, extradata, extradata_size));
    // The unique_ptr holds the Impl until the info owns it, so it is still freed if make_shared
    // throws; release comes after so that it is not deleted twice.
    audio_decoder_info_ptr info = boost::make_shared<audio_decoder_info_from_values>(impl.get());
    impl.release();
    return info;
}

}  // namespace media
}  // namespace quillmark
