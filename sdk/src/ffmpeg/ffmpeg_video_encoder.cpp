/*
 * Builds an FFmpeg codec context from a parameter set, opens it when asked, and turns each picture
 * into packets that wait in a first-in, first-out queue. The constructor fills in the context but
 * leaves it unopened, so open() has to run before the first send_video. Both send_video overloads
 * go through encode, which sends one frame (a null frame to drain), pulls every packet the codec
 * has ready, and adds the time spent to the running totals. receive_packet hands the packets out
 * in order, and the destructor logs the totals before releasing the context.
 */
#include "ffmpeg/ffmpeg_video_encoder.h"

#include <chrono>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mathematics.h>
}

#include "core/dt_log.h"
#include "ffmpeg/ff_compat.h"
#include "ffmpeg/ff_media_packet.h"
#include "ffmpeg/ffmpeg_options.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

namespace {

InitializeFFMPEG initializeFFMPEGForVideoEncoder;
register_encoder<ffmpeg_video_encoder, video_encoder_factory> register_video_encoderffmpeg_video_encoder("ffmpeg");

// Marks a picture that was sent without a time; when encode sees it, it leaves the frame's pts
// unset.
const int64_t kNoTime = INT64_MIN;

// Accepts only the two names of "video-pixfmt". Any other name throws not_implemented, and that
// exception leaves the constructor.
AVPixelFormat pixel_format(const std::string& name) {
    if (name == "PIX_FMT_YUV420P")
        return AV_PIX_FMT_YUV420P;
    if (name == "PIX_FMT_YUVJ420P")
        return AV_PIX_FMT_YUVJ420P;
    BOOST_THROW_EXCEPTION(errors::not_implemented());
}

}  // namespace

ffmpeg_video_encoder::ffmpeg_video_encoder(const media_settings_ptr& settings) {
    if (!settings)
        BOOST_THROW_EXCEPTION(video_encoder_queue::error("invalid settings"));
    codec_ = avcodec_find_encoder_by_name(settings->get_param("video-codec").c_str());
    if (!codec_)
        BOOST_THROW_EXCEPTION(video_encoder_queue::error("could't find codec"));
    AVCodecContext* context = avcodec_alloc_context3(codec_);
    if (!context)
        BOOST_THROW_EXCEPTION(video_encoder_queue::error("could't allocate codec context")
                              << boost::errinfo_api_function("avcodec_alloc_context3"));
    // Stored in context_ before the steps below, any of which may throw.
    context_ = dt_create_codec_context(context);
    context->codec_type = AVMEDIA_TYPE_VIDEO;

    context->width = settings->get_param<int>("width");
    context->height = settings->get_param<int>("height");
    // The fallbacks are the values avcodec_alloc_context3 already filled in, so an absent "qmin",
    // "qmax" or "max_qdiff" keeps the codec's own default.
    context->qmin = settings->get_param_or<int>("qmin", context->qmin);
    context->qmax = settings->get_param_or<int>("qmax", context->qmax);
    context->max_qdiff = settings->get_param_or<int>("max_qdiff", context->max_qdiff);
    picture_quality_ = settings->get_param_or<int>("picture_quality", 0);

    // For example, 25.0 gives 25/1 and a time base of 1/25 s. Numerator and denominator stay at
    // most 255, so a fractional rate is approximated.
    const AVRational rate = av_d2q(settings->get_param<double>("video-frame-rate"), 255);
    context->time_base = AVRational{rate.den, rate.num};

    context->pix_fmt = AV_PIX_FMT_YUV420P;
    if (settings->exist("video-pixfmt"))
        context->pix_fmt = pixel_format(settings->get_param("video-pixfmt"));

    // Because the free options run after the named settings, they can override width, qmin,
    // pix_fmt and the rest. bit_rate is the exception, since it is set again below.
    apply_ffmpeg_params(context, "video", settings);
    // After the free options, so that it wins over a free bit-rate option.
    context->bit_rate = settings->get_param_or<int>("bitrate", 0);
}

ffmpeg_video_encoder::~ffmpeg_video_encoder() {
    // Calls per second of encoding time. For example, 50 calls in 2e9 ns give 25. Flushes count as
    // calls, and with no time recorded fps stays 0.
    const double fps = total_encode_ns_ > 0 ? encode_calls_ / (total_encode_ns_ / 1e9) : 0;
    dt_log_record(dt_log_info) << "[ffmpeg video encoder] : close";
    dt_log_record(dt_log_info) << "[ffmpeg video encoder] : total time: " << total_encode_ns_;
    dt_log_record(dt_log_info) << "[ffmpeg video encoder] : total fps: " << fps;
    // Packets that were never taken are dropped here, before the codec context is released.
    packets_ = std::queue<media_packet_ptr>();
    context_.reset();
}

void ffmpeg_video_encoder::open() {
    // No dictionary is passed because every option is already on the context. A negative result is
    // FFmpeg's error code, stored negated as the errno.
    const int result = avcodec_open2(context_.get(), codec_, nullptr);
    if (result < 0)
        BOOST_THROW_EXCEPTION(video_encoder_queue::error("open codec error")
                              << boost::errinfo_errno(-result) << boost::errinfo_api_function("avcodec_open2"));
}

void ffmpeg_video_encoder::send_video(const video_data* picture) { encode(picture, kNoTime); }

void ffmpeg_video_encoder::send_video(const media_data_timed<video_data>* timed) {
    if (!timed)
        encode(nullptr, kNoTime);
    else
        encode(timed->data.get(), static_cast<int64_t>(timed->position));
}

// The picture must match the size and format the context was configured with, because its planes
// go into the frame without any conversion.
void ffmpeg_video_encoder::encode(const video_data* picture, int64_t time_ms) {
    boost::shared_ptr<AVFrame> frame;
    if (picture) {
        if (picture->get_pixel_format() != static_cast<dt_pixel_format_t>(context_->pix_fmt) ||
            picture->get_width() != context_->width || picture->get_height() != context_->height)
            BOOST_THROW_EXCEPTION(video_encoder_queue::error("invalid video format"));
        frame = ffcompat::make_frame();
        frame->format = context_->pix_fmt;
        frame->width = picture->get_width();
        frame->height = picture->get_height();
        if (time_ms != kNoTime) {
            // Length of one time-base tick in milliseconds. With a time base of 1/25 that is 40
            // ms, so 1000 ms becomes pts 25. The cast truncates, so 1030 ms also gives 25.
            const double frame_ms = context_->time_base.num * 1000.0 / context_->time_base.den;
            frame->pts = static_cast<int64_t>(time_ms / frame_ms);
        }
        // Zero or a negative value leaves the frame's quality as make_frame set it.
        if (picture_quality_ > 0)
            frame->quality = picture_quality_;
        // The frame borrows the picture's planes; FFmpeg copies a frame
        // without buffers of its own before it keeps it.
        for (size_t i = 0; i < picture->get_planes_count() && i < AV_NUM_DATA_POINTERS; ++i) {
            // Only the first AV_NUM_DATA_POINTERS planes fit in the frame; any further planes are
            // ignored.
            frame->data[i] = const_cast<uint8_t*>(picture->get_plane(i));
            frame->linesize[i] = picture->get_line_size(i);
        }
    }

    // The timer covers sending and draining, not the frame preparation above.
    const auto started = std::chrono::steady_clock::now();
    int error = 0;
    const ffcompat::codec_result sent = ffcompat::send_frame(context_.get(), frame.get(), error);
    const dt_rational_t time_base{context_->time_base.num, context_->time_base.den};
    ffcompat::codec_result received = ffcompat::codec_result::ok;
    // Names the FFmpeg call that failed. When set, the exception is thrown only after the timing
    // has been recorded.
    const char* failed_call = nullptr;
    // A second flush finds the codec already drained.
    if (sent == ffcompat::codec_result::failed || (sent != ffcompat::codec_result::ok && picture)) {
        failed_call = "avcodec_send_frame";
    } else {
        // Each ok result yields one packet. The loop stops when the codec wants more input,
        // reports the end after a flush, or fails.
        for (;;) {
            const AVPacketPtr packet = ffcompat::make_packet();
            received = ffcompat::receive_packet(context_.get(), packet.get(), error);
            if (received != ffcompat::codec_result::ok)
                break;
            // Each packet carries the context's time base, so that its pts in frame ticks can be
            // read.
            packets_.push(boost::make_shared<ff_media_packet>(packet, DT_MEDIA_TYPE_VIDEO, time_base));
        }
        // Only a hard failure counts as an error; "needs more input" and "end" are normal stops.
        if (received == ffcompat::codec_result::failed)
            failed_call = "avcodec_receive_packet";
    }
    total_encode_ns_ += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - started).count();
    ++encode_calls_;
    if (failed_call)
        BOOST_THROW_EXCEPTION(video_encoder_queue::error("encode video")
                              << boost::errinfo_errno(-error) << boost::errinfo_api_function(failed_call));
}

// An empty queue returns a null pointer rather than throwing, so callers poll until they get null.
media_packet_ptr ffmpeg_video_encoder::receive_packet() {
    if (packets_.empty())
        return media_packet_ptr();
    media_packet_ptr packet = packets_.front();
    packets_.pop();
    return packet;
}

void* ffmpeg_video_encoder::get_private_data() const { return context_.get(); }

}  // namespace media
}  // namespace quillmark
