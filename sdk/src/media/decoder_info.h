#pragma once
// Codec parameters of one stream, without FFmpeg types: what a decoder needs to
// be built and what the conversion driver reads to choose between copying a
// stream and transcoding it.

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "media/interface_base.h"
#include "media/types.h"

namespace quillmark {
namespace media {

class decoder_info;
class audio_decoder_info;
class video_decoder_info;
typedef boost::shared_ptr<decoder_info> decoder_info_ptr;
typedef boost::shared_ptr<audio_decoder_info> audio_decoder_info_ptr;
typedef boost::shared_ptr<video_decoder_info> video_decoder_info_ptr;

// The codec library a description comes from.
enum dt_codec_base_t : int {
    DT_CODEC_BASE_FFMPEG = 0,
};

class decoder_info : private interface_base {
public:
    class Impl : public impl_base {
    public:
        // Null when the stream has no extradata.
        virtual const uint8_t* get_extradata() const = 0;
        virtual int get_extradata_size() const = 0;
        // Always empty: a codec's names come from a decoder's additional information.
        virtual std::string get_codec_name() const = 0;
        virtual int get_codec_base() const = 0;
        // dt_media_type_t numbering; other FFmpeg media types pass through.
        virtual int get_codec_type() const = 0;
        virtual dt_codec_id_t get_codec_id() const = 0;
        virtual int get_codec_tag() const = 0;
        virtual int get_profile() const = 0;
        virtual int get_level() const = 0;
        // Bit/s; the low 32 bits of a 64-bit rate.
        virtual int32_t get_bit_rate() const = 0;
        virtual dt_rational_t get_time_base() const = 0;
        virtual int32_t get_rc_max_rate() const = 0;
        virtual int get_rc_buffer_size() const = 0;
    };

    virtual ~decoder_info() = 0;

    const uint8_t* get_extradata() const { return impl_->get_extradata(); }
    int get_extradata_size() const { return impl_->get_extradata_size(); }
    std::string get_codec_name() const { return impl_->get_codec_name(); }
    int get_codec_base() const { return impl_->get_codec_base(); }
    int get_codec_type() const { return impl_->get_codec_type(); }
    dt_codec_id_t get_codec_id() const { return impl_->get_codec_id(); }
    int get_codec_tag() const { return impl_->get_codec_tag(); }
    int get_profile() const { return impl_->get_profile(); }
    int get_level() const { return impl_->get_level(); }
    int32_t get_bit_rate() const { return impl_->get_bit_rate(); }
    dt_rational_t get_time_base() const { return impl_->get_time_base(); }
    int32_t get_rc_max_rate() const { return impl_->get_rc_max_rate(); }
    int get_rc_buffer_size() const { return impl_->get_rc_buffer_size(); }

protected:
    // Takes ownership of `impl`.
    explicit decoder_info(Impl* impl) : impl_(impl) {}

private:
    Impl* impl_;
};

class audio_decoder_info : public decoder_info {
public:
    class Impl : public decoder_info::Impl {
    public:
        virtual int get_sample_rate() const = 0;
        virtual int get_channels_count() const = 0;
        virtual dt_sample_format_t get_sample_format() const = 0;
        virtual int get_block_align() const = 0;
        virtual uint64_t get_channel_layout() const = 0;
        virtual int get_bits_per_coded_sample() const = 0;
        virtual int get_bits_per_raw_sample() const = 0;
    };

    // A description from plain values: S16 samples, time base 0/1, every other
    // codec parameter 0. The extradata is copied.
    static audio_decoder_info_ptr create(dt_codec_id_t codec_id, int sample_rate, int channels,
                                         const uint8_t* extradata, int extradata_size);

    ~audio_decoder_info() override = 0;

    int get_sample_rate() const { return audio_impl_->get_sample_rate(); }
    int get_channels_count() const { return audio_impl_->get_channels_count(); }
    dt_sample_format_t get_sample_format() const { return audio_impl_->get_sample_format(); }
    int get_sample_align() const { return audio_impl_->get_block_align(); }
    uint64_t get_channel_layout() const { return audio_impl_->get_channel_layout(); }
    int get_bits_per_coded_sample() const { return audio_impl_->get_bits_per_coded_sample(); }
    int get_bits_per_raw_sample() const { return audio_impl_->get_bits_per_raw_sample(); }

protected:
    explicit audio_decoder_info(Impl* impl) : decoder_info(impl), audio_impl_(impl) {}

private:
    Impl* audio_impl_;  // the base's Impl, typed; owned by the base
};

class video_decoder_info : public decoder_info {
public:
    class Impl : public decoder_info::Impl {
    public:
        virtual int get_width() const = 0;
        virtual int get_height() const = 0;
        virtual dt_pixel_format_t get_pix_fmt() const = 0;
        virtual bool has_b_frames() const = 0;
        virtual dt_rational_t get_sample_aspect_ratio() const = 0;
        // 64 unsigned 16-bit values, or null.
        virtual const uint8_t* get_intra_matrix() const = 0;
        virtual const uint8_t* get_inter_matrix() const = 0;
        virtual int get_reference_frames() const = 0;
        virtual int get_ticks_per_frame() const = 0;
    };

    ~video_decoder_info() override = 0;

    int get_width() const { return video_impl_->get_width(); }
    int get_height() const { return video_impl_->get_height(); }
    dt_pixel_format_t get_pix_fmt() const { return video_impl_->get_pix_fmt(); }
    bool has_b_frames() const { return video_impl_->has_b_frames(); }
    dt_rational_t get_sample_aspect_ratio() const { return video_impl_->get_sample_aspect_ratio(); }
    const uint8_t* get_intra_matrix() const { return video_impl_->get_intra_matrix(); }
    const uint8_t* get_inter_matrix() const { return video_impl_->get_inter_matrix(); }
    int get_reference_frames() const { return video_impl_->get_reference_frames(); }
    int get_ticks_per_frame() const { return video_impl_->get_ticks_per_frame(); }

protected:
    explicit video_decoder_info(Impl* impl) : decoder_info(impl), video_impl_(impl) {}

private:
    Impl* video_impl_;  // the base's Impl, typed; owned by the base
};

}  // namespace media
}  // namespace quillmark
