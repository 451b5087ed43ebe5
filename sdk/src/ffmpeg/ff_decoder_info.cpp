/*
 * Builds decoder descriptions from an FFmpeg codec context or from stream parameters. Either
 * source is first flattened into one codec_fields value. That value goes to a generic, audio or
 * video impl, which copies extradata and matrices into its own buffers and answers every getter
 * from its copy. create_by_type picks the impl from the source's media type, and the public
 * classes only pass a freshly built impl to their base. Nothing read from FFmpeg is referenced
 * after construction, so the source may be freed once the description exists.
 */
#include "ffmpeg/ff_decoder_info.h"

#include <memory>

#include <boost/make_shared.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "ffmpeg/ff_alloc.h"
#include "ffmpeg/ff_compat.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

namespace {

InitializeFFMPEG initializeFFMPEGForDecoderInfo;

// Extradata copies get this many extra bytes past their size, matching FFmpeg's input padding.
const size_t extradata_padding = AV_INPUT_BUFFER_PADDING_SIZE;
// A quantiser matrix is 64 entries of 16 bits, so 128 bytes are copied.
const size_t matrix_bytes = 64 * sizeof(uint16_t);

// A buffer from ff_alloc, released with the description.
class ff_buffer {
public:
    ff_buffer() = default;
    // Non-copyable because the destructor frees data_, and a copy would free it twice.
    ff_buffer(const ff_buffer&) = delete;
    ff_buffer& operator=(const ff_buffer&) = delete;
    ~ff_buffer() { ff_free(&data_); }

    void copy(const uint8_t* source, size_t size, size_t padding) { ff_alloc_and_copy(&data_, source, size, padding); }
    // Null until copy stores a buffer.
    const uint8_t* get() const { return data_; }

private:
    uint8_t* data_ = nullptr;
};

dt_rational_t to_rational(AVRational value) {
    dt_rational_t result;
    result.num = value.num;
    result.den = value.den;
    return result;
}

// Rates are 64-bit in FFmpeg; descriptions report their low 32 bits.
int32_t low_32_bits(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// The fields every description reads, from either source.
struct codec_fields {
    // Each default is what a description reports when its source does not set the field.
    int codec_type = AVMEDIA_TYPE_UNKNOWN;
    int codec_id = AV_CODEC_ID_NONE;
    int codec_tag = 0;
    int profile = 0;
    int level = 0;
    int64_t bit_rate = 0;
    AVRational time_base = {0, 1};
    int64_t rc_max_rate = 0;
    int rc_buffer_size = 0;
    // The extradata and matrix pointers still point into FFmpeg's memory here;
    // av_decoder_info_common copies what they point to and then clears them.
    const uint8_t* extradata = nullptr;
    int extradata_size = 0;

    int sample_rate = 0;
    int channels = 0;
    int sample_format = AV_SAMPLE_FMT_NONE;
    int block_align = 0;
    // The layout's bit mask, 0 unless the source layout has native order.
    uint64_t channel_layout = 0;
    int bits_per_coded_sample = 0;
    int bits_per_raw_sample = 0;

    int width = 0;
    int height = 0;
    int pixel_format = AV_PIX_FMT_NONE;
    bool has_b_frames = false;
    AVRational sample_aspect_ratio = {0, 1};
    const uint16_t* intra_matrix = nullptr;
    const uint16_t* inter_matrix = nullptr;
    int refs = 1;
    int ticks_per_frame = 1;
};

codec_fields read_fields(const AVCodecContext* context) {
    codec_fields f;
    f.codec_type = context->codec_type;
    f.codec_id = context->codec_id;
    // The tag is unsigned in FFmpeg and is reported as int.
    f.codec_tag = static_cast<int>(context->codec_tag);
    f.profile = context->profile;
    f.level = context->level;
    f.bit_rate = context->bit_rate;
    f.time_base = context->time_base;
    f.rc_max_rate = context->rc_max_rate;
    f.rc_buffer_size = context->rc_buffer_size;
    f.extradata = context->extradata;
    f.extradata_size = context->extradata_size;
    f.sample_rate = context->sample_rate;
    // Channel count and mask both come from ch_layout through ffcompat, so either source yields
    // the same pair.
    f.channels = ffcompat::channel_count(context->ch_layout);
    f.sample_format = context->sample_fmt;
    f.block_align = context->block_align;
    f.channel_layout = ffcompat::channel_mask(context->ch_layout);
    f.bits_per_coded_sample = context->bits_per_coded_sample;
    f.bits_per_raw_sample = context->bits_per_raw_sample;
    f.width = context->width;
    f.height = context->height;
    f.pixel_format = context->pix_fmt;
    // Any nonzero decoding delay counts as having B-frames.
    f.has_b_frames = context->has_b_frames != 0;
    f.sample_aspect_ratio = context->sample_aspect_ratio;
    f.intra_matrix = context->intra_matrix;
    f.inter_matrix = context->inter_matrix;
    f.refs = context->refs;
    f.ticks_per_frame = context->ticks_per_frame;
    return f;
}

// Parameters carry no time base, rate control, matrices, reference count or
// ticks per frame: those keep the defaults of a fresh codec context.
codec_fields read_fields(const AVCodecParameters* parameters) {
    codec_fields f;
    f.codec_type = parameters->codec_type;
    f.codec_id = parameters->codec_id;
    f.codec_tag = static_cast<int>(parameters->codec_tag);
    f.profile = parameters->profile;
    f.level = parameters->level;
    f.bit_rate = parameters->bit_rate;
    f.extradata = parameters->extradata;
    f.extradata_size = parameters->extradata_size;
    f.sample_rate = parameters->sample_rate;
    f.channels = ffcompat::channel_count(parameters->ch_layout);
    // Parameters keep the audio sample format and the video pixel format in the one `format`
    // field, so it is read only for the matching media type; otherwise the field stays NONE.
    if (parameters->codec_type == AVMEDIA_TYPE_AUDIO)
        f.sample_format = parameters->format;
    f.block_align = parameters->block_align;
    f.channel_layout = ffcompat::channel_mask(parameters->ch_layout);
    f.bits_per_coded_sample = parameters->bits_per_coded_sample;
    f.bits_per_raw_sample = parameters->bits_per_raw_sample;
    f.width = parameters->width;
    f.height = parameters->height;
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO)
        f.pixel_format = parameters->format;
    // Parameters have no has_b_frames, so a nonzero video_delay is taken as having them.
    f.has_b_frames = parameters->video_delay != 0;
    f.sample_aspect_ratio = parameters->sample_aspect_ratio;
    return f;
}

template <class Source>
codec_fields read_checked(const Source* source) {
    // Every public constructor goes through here, so a null source throws invalid_argument before
    // any field is read.
    if (!source)
        BOOST_THROW_EXCEPTION(errors::invalid_argument());
    return read_fields(source);
}

// Slots shared by the three descriptions, over the Impl interface `Base`.
template <class Base>
class av_decoder_info_common : public Base {
public:
    // fields_ starts as a full copy, raw pointers included, and the body replaces what must be
    // owned.
    explicit av_decoder_info_common(const codec_fields& fields) : fields_(fields) {
        // Nothing is copied for a zero or negative size, which leaves extradata_ null.
        if (fields.extradata_size > 0)
            extradata_.copy(fields.extradata, static_cast<size_t>(fields.extradata_size), extradata_padding);
        // A description owns copies only; nothing may point back into FFmpeg.
        fields_.extradata = nullptr;
        fields_.intra_matrix = nullptr;
        fields_.inter_matrix = nullptr;
        // A size is reported only alongside a buffer: with no copy, or a copy that left no buffer,
        // the size is 0.
        if (!extradata_.get())
            fields_.extradata_size = 0;
    }

    const uint8_t* get_extradata() const override { return extradata_.get(); }
    int get_extradata_size() const override { return fields_.extradata_size; }
    // FFmpeg descriptions report no codec name; get_ff_codec_name_by_id can look one up from the
    // id.
    std::string get_codec_name() const override { return std::string(); }
    int get_codec_base() const override { return DT_CODEC_BASE_FFMPEG; }
    int get_codec_type() const override { return fields_.codec_type; }
    dt_codec_id_t get_codec_id() const override { return static_cast<dt_codec_id_t>(fields_.codec_id); }
    int get_codec_tag() const override { return fields_.codec_tag; }
    int get_profile() const override { return fields_.profile; }
    int get_level() const override { return fields_.level; }
    // For example, a bit rate of 5,000,000,000 reports 705,032,704, its value minus 2^32.
    int32_t get_bit_rate() const override { return low_32_bits(fields_.bit_rate); }
    dt_rational_t get_time_base() const override { return to_rational(fields_.time_base); }
    // Truncated the same way as the bit rate.
    int32_t get_rc_max_rate() const override { return low_32_bits(fields_.rc_max_rate); }
    int get_rc_buffer_size() const override { return fields_.rc_buffer_size; }

protected:
    // Derived impls answer their getters from here; after construction its pointer members are
    // null.
    codec_fields fields_;

private:
    ff_buffer extradata_;
};

}  // namespace

class av_decoder_info_impl : public av_decoder_info_common<decoder_info::Impl> {
public:
    explicit av_decoder_info_impl(const codec_fields& fields) : av_decoder_info_common(fields) {}
};

class av_audio_decoder_info_impl : public av_decoder_info_common<audio_decoder_info::Impl> {
public:
    explicit av_audio_decoder_info_impl(const codec_fields& fields) : av_decoder_info_common(fields) {}

    int get_sample_rate() const override { return fields_.sample_rate; }
    int get_channels_count() const override { return fields_.channels; }
    dt_sample_format_t get_sample_format() const override {
        return static_cast<dt_sample_format_t>(fields_.sample_format);
    }
    int get_block_align() const override { return fields_.block_align; }
    uint64_t get_channel_layout() const override { return fields_.channel_layout; }
    int get_bits_per_coded_sample() const override { return fields_.bits_per_coded_sample; }
    int get_bits_per_raw_sample() const override { return fields_.bits_per_raw_sample; }
};

class av_video_decoder_info_impl : public av_decoder_info_common<video_decoder_info::Impl> {
public:
    // The matrices are copied from the `fields` argument, not from fields_, whose pointers the
    // base constructor has already cleared; each copy takes 128 bytes with no padding.
    explicit av_video_decoder_info_impl(const codec_fields& fields) : av_decoder_info_common(fields) {
        intra_matrix_.copy(reinterpret_cast<const uint8_t*>(fields.intra_matrix), matrix_bytes, 0);
        inter_matrix_.copy(reinterpret_cast<const uint8_t*>(fields.inter_matrix), matrix_bytes, 0);
    }

    int get_width() const override { return fields_.width; }
    int get_height() const override { return fields_.height; }
    // For a parameters source whose type is not video, this stays AV_PIX_FMT_NONE.
    dt_pixel_format_t get_pix_fmt() const override { return static_cast<dt_pixel_format_t>(fields_.pixel_format); }
    bool has_b_frames() const override { return fields_.has_b_frames; }
    dt_rational_t get_sample_aspect_ratio() const override { return to_rational(fields_.sample_aspect_ratio); }
    const uint8_t* get_intra_matrix() const override { return intra_matrix_.get(); }
    const uint8_t* get_inter_matrix() const override { return inter_matrix_.get(); }
    int get_reference_frames() const override { return fields_.refs; }
    int get_ticks_per_frame() const override { return fields_.ticks_per_frame; }

private:
    ff_buffer intra_matrix_;
    ff_buffer inter_matrix_;
};

// A null source throws from read_checked before the impl is constructed.
ff_decoder_info::ff_decoder_info(const AVCodecContext* context)
    : decoder_info(new av_decoder_info_impl(read_checked(context))) {}
ff_decoder_info::ff_decoder_info(const AVCodecParameters* parameters)
    : decoder_info(new av_decoder_info_impl(read_checked(parameters))) {}
ff_decoder_info::~ff_decoder_info() = default;

ff_audio_decoder_info::ff_audio_decoder_info(const AVCodecContext* context)
    : audio_decoder_info(new av_audio_decoder_info_impl(read_checked(context))) {}
ff_audio_decoder_info::ff_audio_decoder_info(const AVCodecParameters* parameters)
    : audio_decoder_info(new av_audio_decoder_info_impl(read_checked(parameters))) {}
ff_audio_decoder_info::~ff_audio_decoder_info() = default;

ff_video_decoder_info::ff_video_decoder_info(const AVCodecContext* context)
    : video_decoder_info(new av_video_decoder_info_impl(read_checked(context))) {}
ff_video_decoder_info::ff_video_decoder_info(const AVCodecParameters* parameters)
    : video_decoder_info(new av_video_decoder_info_impl(read_checked(parameters))) {}
ff_video_decoder_info::~ff_video_decoder_info() = default;

// make_shared puts the description and its reference count in one allocation.
boost::shared_ptr<ff_decoder_info> ff_decoder_info::create(const AVCodecContext* context) {
    return boost::make_shared<ff_decoder_info>(context);
}
boost::shared_ptr<ff_decoder_info> ff_decoder_info::create(const AVCodecParameters* parameters) {
    return boost::make_shared<ff_decoder_info>(parameters);
}
boost::shared_ptr<ff_audio_decoder_info> ff_audio_decoder_info::create(const AVCodecContext* context) {
    return boost::make_shared<ff_audio_decoder_info>(context);
}
boost::shared_ptr<ff_audio_decoder_info> ff_audio_decoder_info::create(const AVCodecParameters* parameters) {
    return boost::make_shared<ff_audio_decoder_info>(parameters);
}
boost::shared_ptr<ff_video_decoder_info> ff_video_decoder_info::create(const AVCodecContext* context) {
    return boost::make_shared<ff_video_decoder_info>(context);
}
boost::shared_ptr<ff_video_decoder_info> ff_video_decoder_info::create(const AVCodecParameters* parameters) {
    return boost::make_shared<ff_video_decoder_info>(parameters);
}

namespace {

template <class Source>
decoder_info_ptr create_by_type(const Source* source) {
    // Checked here because the switch reads codec_type, so on this path a null source throws
    // invalid_pointer and not the constructors' invalid_argument.
    if (!source)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    // Subtitle, data, attachment and unknown types all get the generic description, with no audio
    // or video getters.
    switch (source->codec_type) {
        case AVMEDIA_TYPE_AUDIO:
            return ff_audio_decoder_info::create(source);
        case AVMEDIA_TYPE_VIDEO:
            return ff_video_decoder_info::create(source);
        default:
            return ff_decoder_info::create(source);
    }
}

}  // namespace

decoder_info_ptr create_ff_decoder_info(const AVCodecContext* context) { return create_by_type(context); }

decoder_info_ptr create_ff_decoder_info(const AVCodecParameters* parameters) { return create_by_type(parameters); }

}  // namespace media
}  // namespace quillmark
