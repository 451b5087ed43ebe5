/*
 * Decodes video packets through FFmpeg's send/receive API. The constructor fills a codec context
 * from a video_decoder_info and opens it. decode and decode_timed both go through next_frame,
 * which sends a packet, queues every frame the codec has ready and returns the oldest. A null
 * packet drains the codec once; a later packet restarts it. Each picture is deep copied before it
 * leaves, and decode_timed adds a position and a duration in milliseconds derived from the time
 * base and frame rate. PNG and APNG data first goes through without_inflating_png_chunks, and the
 * codec gets that function's output whenever it returns true.
 */
#include "ffmpeg/ff_video_decoder_impl.h"

#include <boost/make_shared.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

#include "core/dt_log.h"
#include "core/png_chunks.h"
#include "ffmpeg/ff_alloc.h"
#include "ffmpeg/ff_compat.h"
#include "ffmpeg/ff_decoder_info.h"
#include "ffmpeg/ff_video_data.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

namespace {

InitializeFFMPEG initializeFFMPEGForVideoDecoderImpl;

// These names lead each error log line so it shows which entry point failed.
const char* const decode_name = "ff_video_decoder_impl::decode";
const char* const decode_timed_name = "ff_video_decoder_impl::decode_timed";

bool is_png(AVCodecID codec) { return codec == AV_CODEC_ID_PNG || codec == AV_CODEC_ID_APNG; }

// 64 unsigned 16-bit quantiser values.
const size_t matrix_size = 128;

uint16_t* copy_matrix(const uint8_t* matrix) {
    uint8_t* copy = nullptr;
    // Copies matrix_size bytes with no padding into memory the codec context will hold.
    ff_alloc_and_copy(&copy, matrix, matrix_size, 0);
    return reinterpret_cast<uint16_t*>(copy);
}

AVRational to_av(dt_rational_t value) { return AVRational{value.num, value.den}; }

// Pictures leave the decoder packed and owned by the caller alone, whatever
// padding the codec's buffers carry and however long the codec keeps them.
video_data_ptr picture_of(const AVFramePtr& frame) {
    // A missing frame, or a frame with no first plane, gives an empty pointer rather than a
    // picture.
    if (!frame || !frame->data[0])
        return video_data_ptr();
    // The wrapper shares the codec's frame; duplicate makes the packed copy that the caller alone
    // owns.
    const ff_video_data wrapped(frame, frame->width, frame->height, static_cast<dt_pixel_format_t>(frame->format));
    return wrapped.duplicate();
}

}  // namespace

ff_video_decoder_impl::ff_video_decoder_impl(const video_decoder_info& info) : context_(dt_create_codec_context()) {
    AVCodecContext* context = context_.get();
    context->codec_id = static_cast<AVCodecID>(info.get_codec_id());
    context->codec_tag = static_cast<unsigned>(info.get_codec_tag());
    context->codec_type = static_cast<AVMediaType>(info.get_codec_type());
    strips_png_chunks_ = is_png(context->codec_id);
    if (info.get_extradata_size() > 0 && info.get_extradata()) {
        // An APNG's extradata holds the chunks before its first frame.
        std::vector<uint8_t> stripped;
        const bool strip = strips_png_chunks_ &&
                           without_inflating_png_chunks(info.get_extradata(), info.get_extradata_size(), stripped);
        // When stripping succeeds, the stripped bytes and their size replace the original
        // extradata.
        const uint8_t* extradata = strip ? stripped.data() : info.get_extradata();
        const int size = strip ? static_cast<int>(stripped.size()) : info.get_extradata_size();
        // FFmpeg requires extradata to carry AV_INPUT_BUFFER_PADDING_SIZE extra bytes past its
        // size.
        ff_alloc_and_copy(&context->extradata, extradata, size, AV_INPUT_BUFFER_PADDING_SIZE);
        context->extradata_size = size;
    }
    if (info.get_inter_matrix())
        context->inter_matrix = copy_matrix(info.get_inter_matrix());
    if (info.get_intra_matrix())
        context->intra_matrix = copy_matrix(info.get_intra_matrix());
    context->width = info.get_width();
    context->height = info.get_height();
    context->profile = info.get_profile();
    context->level = info.get_level();
    context->bit_rate = info.get_bit_rate();
    context->time_base = to_av(info.get_time_base());
    context->pix_fmt = static_cast<AVPixelFormat>(info.get_pix_fmt());
    context->refs = info.get_reference_frames();
    context->sample_aspect_ratio = to_av(info.get_sample_aspect_ratio());
    context->has_b_frames = info.has_b_frames() ? 1 : 0;
    context->ticks_per_frame = info.get_ticks_per_frame();

    dt_open_ff_decoder(context, info.get_codec_id());
    // Bounded once open: the open would refuse a stream that states a larger
    // size, and such a file still opens for its sound; its pictures do not decode.
    context->max_pixels = max_decoded_pixels;

    const AVCodec* codec = context->codec;
    // The codec, or either of its names, may be missing; empty strings stand in then.
    additional_info_ = boost::make_shared<video_decoder_additional_info_>(
        codec && codec->name ? codec->name : "", codec && codec->long_name ? codec->long_name : "");
}

ff_video_decoder_impl::~ff_video_decoder_impl() = default;

// Clears the timing state, the queued frames and the drain flag, then flushes the codec so the
// next packet starts afresh.
void ff_video_decoder_impl::reset() {
    has_previous_ = false;
    previous_timestamp_ = 0;
    pending_.clear();
    drained_ = false;
    avcodec_flush_buffers(context_.get());
}

video_data_ptr ff_video_decoder_impl::decode(media_packet_ptr packet) {
    return picture_of(next_frame(packet.get(), decode_name));
}

video_data_timed_ptr ff_video_decoder_impl::decode_timed(media_packet_ptr packet) {
    // A null packet keeps the last time base and frame rate, so drained frames are timed with
    // those.
    if (packet) {
        last_time_base_ = packet->get_time_base();
        last_frame_rate_ = packet->get_frame_rate();
    }
    const AVFramePtr frame = next_frame(packet.get(), decode_timed_name);
    if (!frame)
        return video_data_timed_ptr();

    // The packet's dts when it has one, else the pts of the packet that began
    // the picture, which the codec carries through its reordering.
    int64_t timestamp = 0;
    if (packet && packet->get_dts() != AV_NOPTS_VALUE)
        timestamp = packet->get_dts();
    else if (frame->pts != AV_NOPTS_VALUE)
        timestamp = frame->pts;

    const dt_rational_t time_base = last_time_base_;
    const dt_rational_t frame_rate = last_frame_rate_;
    // A zero denominator gives 0 seconds per tick, so every position becomes 0.
    const double seconds_per_tick = time_base.den != 0 ? static_cast<double>(time_base.num) / time_base.den : 0;
    // Defaults to one frame period, for example 0.04 s at a frame rate of 25/1, and to 0 when the
    // rate is unknown.
    double duration = frame_rate.num > 0 && frame_rate.den > 0 ? static_cast<double>(frame_rate.den) / frame_rate.num
                                                               : 0;
    const double position = static_cast<double>(timestamp) * seconds_per_tick;
    if (has_previous_)
        duration = position - previous_timestamp_;
    previous_timestamp_ = position;
    has_previous_ = true;
    const int packet_duration = packet ? packet->get_duration() : 0;
    if (packet_duration > 0)
        duration = packet_duration * seconds_per_tick;
    // Each unit of repeat_pict adds half the duration. For example, 0.04 with repeat_pict 1 gives
    // 0.06.
    duration += 0.5 * duration * frame->repeat_pict;

    const video_data_ptr picture = picture_of(frame);
    if (!picture)
        return video_data_timed_ptr();
    video_data_timed_ptr timed = boost::make_shared<media_data_timed<video_data>>();
    timed->data = picture;
    // Seconds become milliseconds here; previous_timestamp_ stays in seconds.
    timed->duration = duration * 1000;
    timed->position = position * 1000;
    return timed;
}

video_decoder_info_ptr ff_video_decoder_impl::get_decoder_info() const {
    return ff_video_decoder_info::create(context_.get());
}

video_decoder_additional_info_ptr ff_video_decoder_impl::get_additional_info() const { return additional_info_; }

AVFramePtr ff_video_decoder_impl::next_frame(const media_packet* packet, const char* caller) {
    // End of input is sent only once per drain; later null calls just collect what is ready.
    if (!packet) {
        if (!drained_) {
            int error = 0;
            const ffcompat::codec_result sent = ffcompat::send_packet(context_.get(), nullptr, error);
            if (sent == ffcompat::codec_result::failed)
                fail(caller, "avcodec_send_packet", error);
            drained_ = true;
        }
        receive_ready(caller);
    } else if (packet->get_size() > 0) {
        // An empty packet would read as the end of the input.
        send(packet, caller);
        receive_ready(caller);
    }
    // Only one frame leaves per call; the rest wait in pending_ for later calls.
    if (pending_.empty())
        return AVFramePtr();
    AVFramePtr frame = pending_.front();
    pending_.pop_front();
    return frame;
}

void ff_video_decoder_impl::send(const media_packet* packet, const char* caller) {
    AVCodecContext* context = context_.get();
    // A packet after a drain restarts the codec and discards frames that were not taken.
    if (drained_) {
        avcodec_flush_buffers(context);
        pending_.clear();
        drained_ = false;
    }
    const dt_rational_t time_base = packet->get_time_base();
    // pkt_timebase is only set when both parts of the time base are positive.
    if (time_base.num > 0 && time_base.den > 0)
        context->pkt_timebase = to_av(time_base);

    const boost::shared_ptr<AVPacket> av_packet = ffcompat::make_packet();
    // Not reference counted: the codec copies the bytes it keeps.
    av_packet->data = const_cast<uint8_t*>(packet->get_data());
    av_packet->size = packet->get_size();
    std::vector<uint8_t> stripped;
    // stripped stays alive until the send below returns. The padding is appended past size because
    // FFmpeg may read beyond the end of a packet.
    if (strips_png_chunks_ && without_inflating_png_chunks(packet->get_data(), packet->get_size(), stripped)) {
        av_packet->size = static_cast<int>(stripped.size());
        stripped.resize(stripped.size() + AV_INPUT_BUFFER_PADDING_SIZE);
        av_packet->data = stripped.data();
    }
    av_packet->pts = packet->get_pts();
    av_packet->dts = packet->get_dts();
    av_packet->duration = packet->get_duration();
    av_packet->flags = packet->get_flags();

    int error = 0;
    ffcompat::codec_result sent = ffcompat::send_packet(context, av_packet.get(), error);
    if (sent == ffcompat::codec_result::again) {
        // The codec holds pictures nobody has taken yet; take them first.
        receive_ready(caller);
        sent = ffcompat::send_packet(context, av_packet.get(), error);
    }
    // Anything but ok on the last attempt fails, including a second again.
    if (sent != ffcompat::codec_result::ok)
        fail(caller, "avcodec_send_packet", error);
}

void ff_video_decoder_impl::receive_ready(const char* caller) {
    // Collects until the codec reports neither a frame nor a failure, that is, when it needs input
    // or has ended.
    for (;;) {
        // A fresh frame each time, because queued frames must not be overwritten.
        AVFramePtr frame = dt_create_decoded_frame();
        int error = 0;
        const ffcompat::codec_result received = ffcompat::receive_frame(context_.get(), frame.get(), error);
        if (received == ffcompat::codec_result::ok)
            pending_.push_back(frame);
        else if (received == ffcompat::codec_result::failed)
            fail(caller, "avcodec_receive_frame", error);
        else
            return;
    }
}

void ff_video_decoder_impl::fail(const char* caller, const char* call, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    dt_log_record(dt_log_error) << "[" << caller << "] " << call << " failed: " << text << " (" << code << ")";
    // The exception carries the code made positive and always names avcodec_decode_video; the log
    // line above records the call that actually failed.
    BOOST_THROW_EXCEPTION(decoder::decode_error()
                          << boost::errinfo_errno(-code) << boost::errinfo_api_function("avcodec_decode_video"));
}

}  // namespace media
}  // namespace quillmark
