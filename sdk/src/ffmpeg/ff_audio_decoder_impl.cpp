/*
 * Decodes audio packets with FFmpeg's send/receive API and returns, for each call, one block
 * holding every sample the packet produced. The constructor copies the description into a codec
 * context and opens it. decode loads the packet into packet_, sends it and hands each received
 * frame to append_frame. A packet's lone frame that is already in the output format becomes
 * single_ without passing through the FIFO. Later frames, and frames converted through converter_,
 * go to samples_. take_samples returns whichever holds the data, and the timed variants add a
 * position and duration in milliseconds.
 */
#include "ffmpeg/ff_audio_decoder_impl.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/samplefmt.h>
}

#include <cstring>
#include <memory>
#include <string>

#include <boost/make_shared.hpp>

#include "core/dt_log.h"
#include "ffmpeg/ff_alloc.h"
#include "ffmpeg/ff_compat.h"
#include "ffmpeg/ff_decoder_info.h"
#include "ffmpeg/ff_media_packet.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "media/audio_convert_utils.h"
#include "media/audio_data_common.h"

namespace quillmark {
namespace media {

namespace {

InitializeFFMPEG initializeFFMPEGForAudioDecoderImpl;

std::string error_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_make_error_string(text, sizeof text, code);
    return text;
}

// The description's values, with the opened codec's standing in for the ones
// the description leaves unknown.
audio_format_ptr make_output_format(const audio_decoder_info* info, const AVCodecContext* context) {
    // Each property is chosen on its own: a description with 44100 Hz and no channel count yields
    // 44100 Hz with the codec's own channel count and mask. The channel count and layout always
    // come from the same side.
    const int rate = info->get_sample_rate() > 0 ? info->get_sample_rate() : context->sample_rate;
    const bool described = info->get_channels_count() > 0;
    const int channels = described ? info->get_channels_count() : ffcompat::channel_count(context->ch_layout);
    const int64_t layout = described ? static_cast<int64_t>(info->get_channel_layout())
                                     : static_cast<int64_t>(ffcompat::channel_mask(context->ch_layout));
    // An invalid sample format in the description falls back to the format the opened codec chose.
    const dt_sample_format_t format = audio_sample_format_valid(info->get_sample_format())
                                          ? info->get_sample_format()
                                          : static_cast<dt_sample_format_t>(context->sample_fmt);
    return audio_format::create(rate, format, channels, layout);
}

// A rate or layout of 0 in the output format leaves that property open.
bool frame_fits(const AVFrame* frame, const audio_format* format) {
    // Sample format and channel count must match exactly. Rate and mask are compared only when
    // both sides know them, so a frame whose mask is 0 fits any layout.
    const uint64_t frame_mask = ffcompat::channel_mask(frame->ch_layout);
    const uint64_t format_mask = static_cast<uint64_t>(format->get_channel_layout());
    return frame->format == format->get_sample_format() &&
           ffcompat::channel_count(frame->ch_layout) == format->get_channels_count() &&
           (format->get_sample_rate() == 0 || frame->sample_rate == format->get_sample_rate()) &&
           (format_mask == 0 || frame_mask == 0 || frame_mask == format_mask);
}

}  // namespace

ff_audio_decoder_impl::ff_audio_decoder_impl(const audio_decoder_info* info) {
    if (!info)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    // The context is filled from the description field by field before it is opened.
    context_ = dt_create_codec_context();
    AVCodecContext* context = context_.get();
    context->codec_id = static_cast<AVCodecID>(info->get_codec_id());
    context->codec_tag = static_cast<unsigned>(info->get_codec_tag());
    context->codec_type = static_cast<AVMediaType>(info->get_codec_type());
    // Extradata is copied with FFmpeg's input padding after it so the decoder may read past its
    // end; the context then holds the copy.
    if (info->get_extradata() && info->get_extradata_size() > 0) {
        uint8_t* extradata = nullptr;
        ff_alloc_and_copy(&extradata, info->get_extradata(), static_cast<size_t>(info->get_extradata_size()),
                          AV_INPUT_BUFFER_PADDING_SIZE);
        context->extradata = extradata;
        context->extradata_size = info->get_extradata_size();
    }
    context->profile = info->get_profile();
    context->level = info->get_level();
    context->bit_rate = info->get_bit_rate();
    context->time_base = AVRational{info->get_time_base().num, info->get_time_base().den};
    context->sample_rate = info->get_sample_rate();
    // A layout is set only when the description counts channels; otherwise the context keeps its
    // default.
    if (info->get_channels_count() > 0)
        ffcompat::set_channel_layout(context->ch_layout, info->get_channels_count(), info->get_channel_layout());
    context->sample_fmt = static_cast<AVSampleFormat>(info->get_sample_format());
    context->block_align = info->get_sample_align();
    context->bits_per_coded_sample = info->get_bits_per_coded_sample();
    context->bits_per_raw_sample = info->get_bits_per_raw_sample();

    dt_open_ff_decoder(context, info->get_codec_id());

    // Null codec names are stored as empty strings.
    additional_info_ = boost::make_shared<audio_decoder_additional_info_>(
        context->codec->name ? context->codec->name : "", context->codec->long_name ? context->codec->long_name : "");
    output_format_ = make_output_format(info, context);
    // samples_ is the FIFO that holds samples in the output format until take_samples empties it.
    samples_ = audio_buffer::create(audio_buffer::same_format, output_format_.get());
    frame_ = ffcompat::make_frame();
    packet_ = ffcompat::make_packet();
}

ff_audio_decoder_impl::~ff_audio_decoder_impl() = default;

void ff_audio_decoder_impl::reset() {
    dt_log_record(dt_log_info) << "[ff_audio_decoder_impl::reset]";
    // Flushing drops whatever the codec still holds, and clearing drained_ keeps the next decode
    // from flushing again.
    avcodec_flush_buffers(context_.get());
    drained_ = false;
    // Its filter history belongs to the samples before the reset.
    converter_.reset();
    converter_input_.reset();
}

bool ff_audio_decoder_impl::load_packet(const media_packet& packet) {
    // Unreferencing first drops the previous packet's payload, so an empty packet leaves packet_
    // empty and reports nothing to decode.
    av_packet_unref(packet_.get());
    if (packet.get_size() <= 0 || !packet.get_data())
        return false;
    // A demuxed packet is referenced whole: its side data tells the codec
    // which samples are priming or padding.
    if (const ff_media_packet* demuxed = dynamic_cast<const ff_media_packet*>(&packet)) {
        if (demuxed->get_av_packet()) {
            const int referenced = av_packet_ref(packet_.get(), demuxed->get_av_packet().get());
            if (referenced < 0)
                BOOST_THROW_EXCEPTION(errors::bad_alloc() << boost::errinfo_errno(-referenced)
                                                          << boost::errinfo_api_function("av_packet_ref"));
        }
    }
    // Any other packet, or a demuxed one without an FFmpeg packet, is copied into a freshly
    // allocated, padded packet along with its timing, flags and position.
    if (!packet_->data) {
        const int made = av_new_packet(packet_.get(), packet.get_size());
        if (made < 0)
            BOOST_THROW_EXCEPTION(errors::bad_alloc() << boost::errinfo_errno(-made)
                                                      << boost::errinfo_api_function("av_new_packet"));
        std::memcpy(packet_->data, packet.get_data(), static_cast<size_t>(packet.get_size()));
        packet_->pts = packet.get_pts();
        packet_->dts = packet.get_dts();
        packet_->duration = packet.get_duration();
        packet_->flags = packet.get_flags();
        packet_->pos = packet.get_byte_pos();
        packet_->stream_index = packet.get_stream_index();
    }
    const dt_rational_t time_base = packet.get_time_base();
    // The packet time base is taken from the first packet that carries a valid one and is never
    // changed after that.
    if (context_->pkt_timebase.num == 0 && time_base.num > 0 && time_base.den > 0)
        context_->pkt_timebase = AVRational{time_base.num, time_base.den};
    return true;
}

void ff_audio_decoder_impl::send_and_receive(const AVPacket* packet) {
    AVCodecContext* context = context_.get();
    int error = 0;
    ffcompat::codec_result sent = ffcompat::send_packet(context, packet, error);
    // When the codec's input is full, the ready frames are collected to make room and the packet
    // is sent a second time.
    if (sent == ffcompat::codec_result::again) {
        receive_frames();
        sent = ffcompat::send_packet(context, packet, error);
    }
    // A packet the codec refuses is dropped; decoding goes on with the next.
    if (sent == ffcompat::codec_result::failed || sent == ffcompat::codec_result::again)
        dt_log_record(dt_log_error) << "[ff_audio_decoder_impl::decode] avcodec_send_packet failed: "
                                    << error_text(error) << " (" << error << ")";
    receive_frames();
}

void ff_audio_decoder_impl::receive_frames() {
    // Pulls frames until the codec reports none ready, end of stream or an error. Errors are
    // logged, not thrown, and each frame is unreferenced after it is appended so frame_ can be
    // reused.
    for (;;) {
        int error = 0;
        const ffcompat::codec_result received = ffcompat::receive_frame(context_.get(), frame_.get(), error);
        if (received == ffcompat::codec_result::ok) {
            append_frame(frame_.get());
            av_frame_unref(frame_.get());
            continue;
        }
        if (received == ffcompat::codec_result::failed)
            dt_log_record(dt_log_error) << "[ff_audio_decoder_impl::decode] avcodec_receive_frame failed: "
                                        << error_text(error) << " (" << error << ")";
        return;
    }
}

void ff_audio_decoder_impl::append_frame(const AVFrame* frame) {
    const int count = frame->nb_samples;
    if (count <= 0)
        return;
    const dt_sample_format_t format = static_cast<dt_sample_format_t>(frame->format);
    const int channels = ffcompat::channel_count(frame->ch_layout);
    // A frame with an unknown sample format, no channels or no data cannot be copied, and it fails
    // the whole decode.
    if (!audio_sample_format_valid(format) || channels <= 0 || !frame->extended_data)
        BOOST_THROW_EXCEPTION(decoder::decode_error() << boost::errinfo_errno(EINVAL)
                                                      << boost::errinfo_api_function("avcodec_receive_frame"));

    // Planes travel one after another, without padding.
    const size_t line = static_cast<size_t>(count) * static_cast<size_t>(audio_sample_format_bytes(format));
    // For 1024 float samples in 2 channels, line is 4096 bytes and total is 8192. Planar channel c
    // lands at offset c × 4096.
    const size_t total = line * static_cast<size_t>(channels);
    const bool planar = audio_sample_format_planar(format);
    const bool fits = frame_fits(frame, output_format_.get());
    // Most packets give one frame in the output format: it becomes the
    // packet's block at once, without going through the FIFO.
    if (fits && !single_ && samples_->get_samples_count() == 0) {
        std::unique_ptr<uint8_t[]> buffer(audio_data_common::alloc_buffer(total));
        // A planar frame is copied one plane per channel; an interleaved frame is copied in one go
        // from its single plane of `total` bytes.
        for (int c = 0; c < (planar ? channels : 1); ++c)
            std::memcpy(buffer.get() + c * line, frame->extended_data[c], planar ? line : total);
        single_ = boost::make_shared<audio_data_common>(output_format_.get(), buffer.get(), total,
                                                        audio_data_common::adopt);
        // The block adopted the buffer, so the unique_ptr lets go only once the block was made.
        buffer.release();
        return;
    }
    // Any later frame first pushes the waiting single block into the FIFO so that samples keep
    // their order.
    settle_single();

    const uint8_t* bytes = frame->extended_data[0];
    if (planar) {
        // Planar data is joined in scratch_ so the FIFO and the converter see one contiguous run
        // of planes.
        uint8_t* joined = scratch_.get_buffer(total);
        for (int c = 0; c < channels; ++c)
            std::memcpy(joined + c * line, frame->extended_data[c], line);
        bytes = joined;
    }

    if (fits) {
        samples_->push_back_raw(bytes, total);
        return;
    }

    const int64_t layout = static_cast<int64_t>(ffcompat::channel_mask(frame->ch_layout));
    // The converter is rebuilt whenever the frame's format, channel count, rate or layout differs
    // from the input it was made for. end_conversion first flushes the old converter so the
    // samples it holds are kept.
    if (!converter_input_ || converter_input_->get_sample_format() != format ||
        converter_input_->get_channels_count() != channels ||
        converter_input_->get_sample_rate() != frame->sample_rate || converter_input_->get_channel_layout() != layout) {
        end_conversion();
        audio_format_ptr input = audio_format::create(frame->sample_rate, format, channels, layout);
        audio_format_ptr target = output_format_;
        // An output rate of 0 leaves the rate open, so the converter targets the frame's own rate
        // and converts only format or layout.
        if (target->get_sample_rate() == 0)
            target = audio_format::create(frame->sample_rate, target->get_sample_format(),
                                          target->get_channels_count(), target->get_channel_layout());
        converter_ = audio_convert_utils::create_resample_convert(target.get(), input.get());
        converter_input_ = input;
    }
    // The block borrows the frame's bytes, or scratch_, just for the length of convert.
    audio_data_common block(converter_input_.get(), const_cast<uint8_t*>(bytes), total, audio_data_common::borrow);
    audio_data_ptr converted = converter_->convert(&block);
    if (converted->get_samples_count() > 0)
        samples_->push_back(converted.get());
}

void ff_audio_decoder_impl::settle_single() {
    if (!single_)
        return;
    const audio_data_ptr block = std::move(single_);
    single_.reset();
    samples_->push_back(block.get());
}

void ff_audio_decoder_impl::end_conversion() {
    settle_single();
    if (converter_) {
        converter_->flush();
        // Popping the converter's whole count moves its flushed remainder into the FIFO, after any
        // single block that settle_single already pushed.
        audio_data_ptr rest = converter_->pop_front(converter_->get_samples_count());
        if (rest->get_samples_count() > 0)
            samples_->push_back(rest.get());
    }
    converter_.reset();
    converter_input_.reset();
}

audio_data_ptr ff_audio_decoder_impl::take_samples() {
    // The FIFO is empty while a single block waits.
    if (single_) {
        audio_data_ptr block = std::move(single_);
        single_.reset();
        return block;
    }
    // Popping the full count empties the FIFO, so each call returns only what arrived since the
    // previous one.
    return samples_->pop_front(samples_->get_samples_count());
}

audio_data_ptr ff_audio_decoder_impl::decode(media_packet_ptr packet) {
    // A null or empty packet decodes nothing and returns whatever was already collected.
    if (!packet || !load_packet(*packet))
        return take_samples();
    // After a drain the codec is at end of stream; flushing it lets it accept packets again.
    if (drained_) {
        avcodec_flush_buffers(context_.get());
        drained_ = false;
    }
    try {
        send_and_receive(packet_.get());
    } catch (...) {
        av_packet_unref(packet_.get());
        take_samples();
        throw;
    }
    av_packet_unref(packet_.get());
    return take_samples();
}

audio_data_ptr ff_audio_decoder_impl::drain() {
    try {
        // Only the first drain sends the null packet. Later calls still end conversion and return
        // whatever remains.
        if (!drained_) {
            drained_ = true;
            send_and_receive(nullptr);
        }
        end_conversion();
    } catch (...) {
        take_samples();
        throw;
    }
    return take_samples();
}

audio_data_timed_ptr ff_audio_decoder_impl::timed(audio_data_ptr block) {
    // Duration comes from the output rate, or from the codec's rate when the output rate is open:
    // 1024 samples at 48000 Hz last about 21.33 ms. position_ then advances by that duration, so a
    // following packet without a pts continues from the end of this block.
    const int rate = output_format_->get_sample_rate() > 0 ? output_format_->get_sample_rate()
                                                           : context_->sample_rate;
    audio_data_timed_ptr result = boost::make_shared<audio_data_timed>();
    result->duration = block && rate > 0 ? block->get_samples_count() * 1000.0 / rate : 0.0;
    result->position = position_;
    result->data = std::move(block);
    position_ += result->duration;
    return result;
}

audio_data_timed_ptr ff_audio_decoder_impl::decode_timed(media_packet_ptr packet) {
    // A pts resets position_ in milliseconds: pts 90000 in time base 1/90000 gives 1000 ms.
    if (packet && packet->get_pts() != AV_NOPTS_VALUE) {
        // A demuxed packet knows its stream's time base; the description's
        // codec time base is only a fallback.
        dt_rational_t time_base = packet->get_time_base();
        if (time_base.num == 0 || time_base.den == 0)
            time_base = dt_rational_t{context_->time_base.num, context_->time_base.den};
        if (time_base.num != 0 && time_base.den != 0)
            position_ = static_cast<double>(packet->get_pts()) * time_base.num / time_base.den * 1000.0;
    }
    return timed(decode(packet));
}

audio_data_timed_ptr ff_audio_decoder_impl::drain_timed() { return timed(drain()); }

audio_decoder_info_ptr ff_audio_decoder_impl::get_decoder_info() {
    return ff_audio_decoder_info::create(context_.get());
}

}  // namespace media
}  // namespace quillmark
