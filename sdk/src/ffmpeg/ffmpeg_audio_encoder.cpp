#include "ffmpeg/ffmpeg_audio_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include "core/dt_log.h"
#include "ffmpeg/ff_compat.h"
#include "ffmpeg/ff_media_packet.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "media/audio_convert_utils.h"
#include "media/audio_data_common.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

namespace {

InitializeFFMPEG initializeFFMPEGForAudioEncoder;
register_encoder<ffmpeg_audio_encoder, audio_encoder_factory> register_audio_encoderffmpeg_audio_encoder("ffmpeg");

// FFmpeg's own Vorbis encoder is experimental and ignores the bit rate.
std::string encoder_name(const std::string& requested) {
    if (requested == "vorbis" && avcodec_find_encoder_by_name("libvorbis"))
        return "libvorbis";
    return requested;
}

// The requested format when the codec takes it, else the same sample type in
// the other layout (packed or planar), else the codec's first format.
AVSampleFormat choose_sample_format(const AVCodec* codec, dt_sample_format_t requested) {
    const AVSampleFormat* formats = codec->sample_fmts;
    if (!formats || formats[0] == AV_SAMPLE_FMT_NONE)
        return AV_SAMPLE_FMT_NONE;
    for (const AVSampleFormat* f = formats; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == static_cast<AVSampleFormat>(requested))
            return *f;
    if (requested != DT_SAMPLE_FMT_NONE) {
        const AVSampleFormat counterpart = audio_sample_format_planar(requested)
                                               ? av_get_packed_sample_fmt(static_cast<AVSampleFormat>(requested))
                                               : av_get_planar_sample_fmt(static_cast<AVSampleFormat>(requested));
        for (const AVSampleFormat* f = formats; *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == counterpart)
                return *f;
    }
    return formats[0];
}

// The listed rate nearest to the requested one, the first of equals.
int choose_sample_rate(const AVCodec* codec, int requested) {
    const int* rates = codec->supported_samplerates;
    if (!rates)
        return requested;
    int best = 0;
    int64_t best_distance = -1;
    for (const int* r = rates; *r != 0; ++r) {
        const int64_t distance = std::llabs(static_cast<int64_t>(*r) - requested);
        if (best_distance < 0 || distance < best_distance) {
            best = *r;
            best_distance = distance;
        }
    }
    return best;
}

// The requested layout when the codec lists it; stereo otherwise.
uint64_t choose_channel_layout(const AVCodec* codec, uint64_t requested) {
    if (codec->ch_layouts)
        for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels != 0; ++l)
            if (l->order == AV_CHANNEL_ORDER_NATIVE && l->u.mask == requested)
                return requested;
    return AV_CH_LAYOUT_STEREO;
}

uint64_t default_channel_mask(int channels) {
    AVChannelLayout layout = {};
    av_channel_layout_default(&layout, channels);
    const uint64_t mask = ffcompat::channel_mask(layout);
    av_channel_layout_uninit(&layout);
    return mask;
}

int mask_channels(uint64_t mask) {
    AVChannelLayout layout = {};
    if (av_channel_layout_from_mask(&layout, mask) < 0)
        return 0;
    const int channels = layout.nb_channels;
    av_channel_layout_uninit(&layout);
    return channels;
}

// libvorbis's nominal rates of its quality steps -1 to 10 for stereo at
// 44.1 kHz, in kbit/s: the quality whose rate per channel matches the target
// per channel.
double vorbis_quality_for_bitrate(int64_t bitrate, int channels) {
    static const double kbits[] = {45, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 500};
    const int steps = sizeof kbits / sizeof kbits[0];
    const double stereo_kbits = static_cast<double>(bitrate) / std::max(channels, 1) * 2 / 1000;
    if (stereo_kbits <= kbits[0])
        return -1;
    for (int i = 1; i < steps; ++i)
        if (stereo_kbits <= kbits[i])
            return i - 2 + (stereo_kbits - kbits[i - 1]) / (kbits[i] - kbits[i - 1]);
    return 10;
}

// Whether the codec opens with the context's present settings, tried on a
// scratch context so that the real one stays untouched.
bool opens_as_configured(const AVCodec* codec, const AVCodecContext* configured) {
    AVCodecContextPtr scratch = dt_create_codec_context(avcodec_alloc_context3(codec));
    if (!scratch)
        BOOST_THROW_EXCEPTION(errors::bad_alloc());
    scratch->strict_std_compliance = configured->strict_std_compliance;
    scratch->sample_fmt = configured->sample_fmt;
    scratch->sample_rate = configured->sample_rate;
    scratch->bit_rate = configured->bit_rate;
    scratch->time_base = configured->time_base;
    scratch->flags = configured->flags;
    scratch->global_quality = configured->global_quality;
    // A refusal is an answer here, not an error worth printing.
    scratch->log_level_offset = 100;
    if (av_channel_layout_copy(&scratch->ch_layout, &configured->ch_layout) < 0)
        BOOST_THROW_EXCEPTION(errors::bad_alloc());
    return avcodec_open2(scratch.get(), codec, nullptr) >= 0;
}

// libvorbis refuses some pairs of rate, channels and bit rate in its bit-rate
// mode (any rate at 96 kHz, high rates for mono, anything at 8 kHz). Its
// quality mode takes every input, so fall back to it with a quality that
// matches the target per channel: a higher target still gives a higher quality.
void fall_back_to_vorbis_quality(const AVCodec* codec, AVCodecContext* context) {
    if (std::strcmp(codec->name, "libvorbis") != 0 || context->bit_rate <= 0 ||
        (context->flags & AV_CODEC_FLAG_QSCALE))
        return;
    if (opens_as_configured(codec, context))
        return;
    const double quality = vorbis_quality_for_bitrate(context->bit_rate, context->ch_layout.nb_channels);
    dt_log_record(dt_log_info) << "[ffmpeg_audio_encoder] libvorbis refuses " << context->bit_rate << " bit/s at "
                               << context->sample_rate << " Hz with " << context->ch_layout.nb_channels
                               << " channels; quality " << quality << " instead";
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = static_cast<int>(quality * FF_QP2LAMBDA);
    context->bit_rate = 0;
}

}  // namespace

ffmpeg_audio_encoder::ffmpeg_audio_encoder(const boost::shared_ptr<media_settings>& settings) {
    if (!settings)
        BOOST_THROW_EXCEPTION(audio_encoder_queue::error("invalid settings"));

    codec_ = avcodec_find_encoder_by_name(encoder_name(settings->get_param("audio-codec")).c_str());
    if (!codec_)
        BOOST_THROW_EXCEPTION(audio_encoder_queue::error("could't find codec")
                              << boost::errinfo_api_function("avcodec_find_encoder_by_name"));
    AVCodecContext* context = avcodec_alloc_context3(codec_);
    if (!context)
        BOOST_THROW_EXCEPTION(audio_encoder_queue::error("could't allocate codec context")
                              << boost::errinfo_api_function("avcodec_alloc_context3"));
    context_ = dt_create_codec_context(context);

    context->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    context->codec_type = AVMEDIA_TYPE_AUDIO;

    const dt_sample_format_t requested_format = audio_sample_format(settings->get_param("audio-sample-format"));
    const unsigned int requested_rate = settings->get_param<unsigned int>("audio-sample-rate");
    // Layouts are 64-bit masks: side and top channels live above bit 31.
    uint64_t requested_layout = settings->get_param<unsigned long long>("audio-channel-layout");
    const unsigned int requested_channels = settings->get_param<unsigned int>("audio-channels-count");
    // Layout 0 says only "not specified" (a mono WAV, say): the channel count
    // is all there is to go by.
    if (requested_layout == 0)
        requested_layout = default_channel_mask(static_cast<int>(requested_channels));

    context->sample_fmt = choose_sample_format(codec_, requested_format);
    context->sample_rate = choose_sample_rate(codec_, static_cast<int>(requested_rate));
    const uint64_t layout = choose_channel_layout(codec_, requested_layout);
    int channels = static_cast<int>(requested_channels);
    if (mask_channels(layout) != channels)
        channels = mask_channels(layout);
    ffcompat::set_channel_layout(context->ch_layout, channels, layout);

    if (!settings->get_param("audio-bitrate").empty())
        context->bit_rate = settings->get_param<int>("audio-bitrate");
    context->time_base = AVRational{1, context->sample_rate};

    const audio_format_ptr input_format = audio_format::create(settings);
    codec_format_ = audio_format::create(context->sample_rate, static_cast<dt_sample_format_t>(context->sample_fmt),
                                         channels, static_cast<int64_t>(layout));
    converter_ = audio_convert_utils::create_resample_convert(codec_format_.get(), input_format.get());

    fall_back_to_vorbis_quality(codec_, context);
}

ffmpeg_audio_encoder::~ffmpeg_audio_encoder() {
    codec_format_.reset();
    converter_.reset();
    packets_.clear();
    spare_packet_.reset();
    context_.reset();
}

void ffmpeg_audio_encoder::open() {
    const int result = avcodec_open2(context_.get(), codec_, nullptr);
    if (result < 0)
        BOOST_THROW_EXCEPTION(audio_encoder_queue::error("open codec error")
                              << boost::errinfo_errno(-result) << boost::errinfo_api_function("avcodec_open2"));
}

void ffmpeg_audio_encoder::send_audio(const audio_data* block) {
    if (!block) {
        drain();
        return;
    }
    converter_->push_back(block);
    while (encode_frame(false)) {
    }
}

void ffmpeg_audio_encoder::send_audio(const media_data_timed<audio_data>* chunk) {
    send_audio(chunk ? chunk->data.get() : nullptr);
}

void ffmpeg_audio_encoder::send_audio(const audio_data*, int64_t) { throw std::runtime_error("Not implemented"); }

bool ffmpeg_audio_encoder::encode_frame(bool last) {
    const int frame_size = context_->frame_size;
    const int available = converter_->get_samples_count();
    if (available == 0 || (frame_size != 0 && available < frame_size && !last))
        return false;
    const int n = frame_size != 0 ? std::min(frame_size, available) : available;

    AVFrame* frame = writable_frame(n);
    // Straight from the converter's FIFO into the frame's planes.
    if (converter_->pop_front_into(frame->extended_data, n) != n)
        BOOST_THROW_EXCEPTION(errors::unexpected());
    frame->pts = next_pts_;
    next_pts_ += n;

    encode(frame, false);
    return true;
}

AVFrame* ffmpeg_audio_encoder::writable_frame(int samples) {
    if (frame_ && frame_->nb_samples == samples) {
        // A codec that still holds the buffers gets to keep them: the frame
        // takes new ones.
        const int writable = av_frame_make_writable(frame_.get());
        if (writable < 0)
            BOOST_THROW_EXCEPTION(audio_encoder_queue::error("failed") << boost::errinfo_errno(-writable)
                                                                       << boost::errinfo_api_function("av_frame_make_writable"));
        return frame_.get();
    }
    frame_ = ffcompat::make_frame();
    frame_->nb_samples = samples;
    frame_->format = context_->sample_fmt;
    frame_->sample_rate = context_->sample_rate;
    if (av_channel_layout_copy(&frame_->ch_layout, &context_->ch_layout) < 0)
        BOOST_THROW_EXCEPTION(errors::bad_alloc());
    const int allocated = av_frame_get_buffer(frame_.get(), 0);
    if (allocated < 0)
        BOOST_THROW_EXCEPTION(audio_encoder_queue::error("failed") << boost::errinfo_errno(-allocated)
                                                                   << boost::errinfo_api_function("av_frame_get_buffer"));
    return frame_.get();
}

void ffmpeg_audio_encoder::drain() {
    converter_->flush();
    // The rest, shorter than a frame, goes last; FFmpeg pads it when the
    // codec cannot take a short frame.
    while (encode_frame(true)) {
    }
    encode(nullptr, true);
}

void ffmpeg_audio_encoder::encode(const AVFrame* frame, bool draining) {
    int error = 0;
    const ffcompat::codec_result sent = ffcompat::send_frame(context_.get(), frame, error);
    // A second drain finds the codec already at its end.
    if (sent == ffcompat::codec_result::failed || (sent != ffcompat::codec_result::ok && !draining))
        BOOST_THROW_EXCEPTION(audio_encoder_queue::error("failed")
                              << boost::errinfo_errno(-error) << boost::errinfo_api_function("avcodec_send_frame"));
    const dt_rational_t time_base{context_->time_base.num, context_->time_base.den};
    for (;;) {
        // Most calls find no packet ready: one is made only to replace the
        // last one handed out.
        if (!spare_packet_)
            spare_packet_ = ffcompat::make_packet();
        const ffcompat::codec_result received = ffcompat::receive_packet(context_.get(), spare_packet_.get(), error);
        if (received == ffcompat::codec_result::again || received == ffcompat::codec_result::end)
            return;
        if (received == ffcompat::codec_result::failed)
            BOOST_THROW_EXCEPTION(audio_encoder_queue::error("failed")
                                  << boost::errinfo_errno(-error)
                                  << boost::errinfo_api_function("avcodec_receive_packet"));
        packets_.push_back(boost::make_shared<ff_media_packet>(spare_packet_, DT_MEDIA_TYPE_AUDIO, time_base));
        spare_packet_.reset();
    }
}

media_packet_ptr ffmpeg_audio_encoder::receive_packet() {
    if (packets_.empty())
        return media_packet_ptr();
    media_packet_ptr packet = packets_.front();
    packets_.pop_front();
    return packet;
}

audio_encoder_queue::extra_data_ptr ffmpeg_audio_encoder::get_extra_data() const {
    return audio_encoder_queue::extra_data_ptr();
}

void* ffmpeg_audio_encoder::get_private_data() const { return context_.get(); }

audio_format_ptr ffmpeg_audio_encoder::get_audio_format() const { return codec_format_->clone(); }

}  // namespace media
}  // namespace quillmark
