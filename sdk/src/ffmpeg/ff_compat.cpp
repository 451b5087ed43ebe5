/*
 * Implements the FFmpeg compatibility layer. Compile-time checks make sure the library's
 * media-type, codec-id, sample-format and pixel-format values equal FFmpeg's. Allocation helpers
 * tie packets and frames to their FFmpeg free calls, and channel layouts convert to and from bit
 * masks. Thin send/receive wrappers sort FFmpeg's integer results into codec_result, each also
 * storing the raw result in the caller's `error`.
 */
#include "ffmpeg/ff_compat.h"

#include "media/errors.h"
#include "media/types.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

namespace quillmark {
namespace media {

// The library's enumerations cross into FFmpeg unchanged.
#define QM_SAME_VALUE(ours, ffmpeg) \
    static_assert(static_cast<int>(ours) == static_cast<int>(ffmpeg), #ours " must equal " #ffmpeg)
// Each assertion lets code cast between a DT_ value and its FFmpeg counterpart with static_cast; a
// build against an FFmpeg whose numbering differs stops here rather than mislabelling streams.
QM_SAME_VALUE(DT_MEDIA_TYPE_UNKNOWN, AVMEDIA_TYPE_UNKNOWN);
QM_SAME_VALUE(DT_MEDIA_TYPE_VIDEO, AVMEDIA_TYPE_VIDEO);
QM_SAME_VALUE(DT_MEDIA_TYPE_AUDIO, AVMEDIA_TYPE_AUDIO);
QM_SAME_VALUE(DT_MEDIA_TYPE_DATA, AVMEDIA_TYPE_DATA);
QM_SAME_VALUE(DT_MEDIA_TYPE_SUBTITLE, AVMEDIA_TYPE_SUBTITLE);
QM_SAME_VALUE(DT_MEDIA_TYPE_ATTACHMENT, AVMEDIA_TYPE_ATTACHMENT);
QM_SAME_VALUE(DT_CODEC_ID_NONE, AV_CODEC_ID_NONE);
QM_SAME_VALUE(DT_CODEC_ID_MJPEG, AV_CODEC_ID_MJPEG);
QM_SAME_VALUE(DT_CODEC_ID_H264, AV_CODEC_ID_H264);
QM_SAME_VALUE(DT_CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_S16LE);
QM_SAME_VALUE(DT_CODEC_ID_MP3, AV_CODEC_ID_MP3);
QM_SAME_VALUE(DT_CODEC_ID_AAC, AV_CODEC_ID_AAC);
QM_SAME_VALUE(DT_CODEC_ID_AC3, AV_CODEC_ID_AC3);
QM_SAME_VALUE(DT_CODEC_ID_VORBIS, AV_CODEC_ID_VORBIS);
QM_SAME_VALUE(DT_CODEC_ID_FLAC, AV_CODEC_ID_FLAC);
QM_SAME_VALUE(DT_CODEC_ID_NELLYMOSER, AV_CODEC_ID_NELLYMOSER);
QM_SAME_VALUE(DT_CODEC_ID_MOV_TEXT, AV_CODEC_ID_MOV_TEXT);
QM_SAME_VALUE(DT_CODEC_ID_ASS, AV_CODEC_ID_ASS);
QM_SAME_VALUE(DT_SAMPLE_FMT_NONE, AV_SAMPLE_FMT_NONE);
QM_SAME_VALUE(DT_SAMPLE_FMT_U8, AV_SAMPLE_FMT_U8);
QM_SAME_VALUE(DT_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16);
QM_SAME_VALUE(DT_SAMPLE_FMT_S32, AV_SAMPLE_FMT_S32);
QM_SAME_VALUE(DT_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_FLT);
QM_SAME_VALUE(DT_SAMPLE_FMT_DBL, AV_SAMPLE_FMT_DBL);
QM_SAME_VALUE(DT_SAMPLE_FMT_U8P, AV_SAMPLE_FMT_U8P);
QM_SAME_VALUE(DT_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_S16P);
QM_SAME_VALUE(DT_SAMPLE_FMT_S32P, AV_SAMPLE_FMT_S32P);
QM_SAME_VALUE(DT_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLTP);
QM_SAME_VALUE(DT_SAMPLE_FMT_DBLP, AV_SAMPLE_FMT_DBLP);
QM_SAME_VALUE(DT_PIX_FMT_NONE, AV_PIX_FMT_NONE);
QM_SAME_VALUE(DT_PIX_FMT_YUV420P, AV_PIX_FMT_YUV420P);
QM_SAME_VALUE(DT_PIX_FMT_RGB24, AV_PIX_FMT_RGB24);
QM_SAME_VALUE(DT_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ420P);
#undef QM_SAME_VALUE
// The padding given to extradata copies is tied to FFmpeg's, and the build stops if FFmpeg's value
// changes.
static_assert(AV_INPUT_BUFFER_PADDING_SIZE == 64, "extradata copies pad with 64 bytes");

namespace ffcompat {

boost::shared_ptr<AVPacket> make_packet() {
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        BOOST_THROW_EXCEPTION(errors::bad_alloc());
    // av_packet_free needs the address of a pointer, so the deleter frees through its own
    // parameter copy.
    return boost::shared_ptr<AVPacket>(packet, [](AVPacket* p) { av_packet_free(&p); });
}

int make_packet_self_contained(AVPacket* packet) { return av_packet_make_refcounted(packet); }

boost::shared_ptr<AVFrame> make_frame() {
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        BOOST_THROW_EXCEPTION(errors::bad_alloc());
    return boost::shared_ptr<AVFrame>(frame, [](AVFrame* f) { av_frame_free(&f); });
}

void free_codec_context(AVCodecContext* context) {
    // avcodec_free_context closes the codec and frees extradata, the
    // quantiser matrices and the rate-control overrides with the context.
    avcodec_free_context(&context);
}

int channel_count(const AVChannelLayout& layout) { return layout.nb_channels; }

uint64_t channel_mask(const AVChannelLayout& layout) {
    // Only a native-order layout stores a bit mask in u; every other order reports 0.
    return layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
}

void set_channel_layout(AVChannelLayout& layout, int channels, uint64_t mask) {
    // Uninitialising first releases whatever the layout held before, since both from_mask and
    // default overwrite it.
    av_channel_layout_uninit(&layout);
    // A mask is kept only when FFmpeg accepts it and its channel count matches `channels`; for
    // example a mask with two bits set and channels 6 gives 2 channels, so the layout falls back
    // to FFmpeg's default for 6.
    if (mask != 0 && av_channel_layout_from_mask(&layout, mask) == 0 && layout.nb_channels == channels)
        return;
    // Cleared again so the default starts from an empty layout whatever from_mask left behind.
    av_channel_layout_uninit(&layout);
    av_channel_layout_default(&layout, channels);
}

namespace {
codec_result classify(int result, int& error) {
    // `error` gets the raw result in every case, so on ok the nonnegative value is passed back
    // too.
    error = result;
    if (result >= 0)
        return codec_result::ok;
    // EAGAIN from a send means output must be received first; from a receive, more input must be
    // sent.
    if (result == AVERROR(EAGAIN))
        return codec_result::again;
    if (result == AVERROR_EOF)
        return codec_result::end;
    return codec_result::failed;
}
}  // namespace

codec_result send_packet(AVCodecContext* decoder, const AVPacket* packet, int& error) {
    return classify(avcodec_send_packet(decoder, packet), error);
}

codec_result receive_frame(AVCodecContext* decoder, AVFrame* frame, int& error) {
    return classify(avcodec_receive_frame(decoder, frame), error);
}

codec_result send_frame(AVCodecContext* encoder, const AVFrame* frame, int& error) {
    return classify(avcodec_send_frame(encoder, frame), error);
}

codec_result receive_packet(AVCodecContext* encoder, AVPacket* packet, int& error) {
    return classify(avcodec_receive_packet(encoder, packet), error);
}

AVRational stream_codec_time_base(const AVStream* stream) { return av_stream_get_codec_timebase(stream); }

int copy_stream_side_data(const AVStream* from, AVStream* to) {
    // Entries are appended in source order; on an allocation failure the entries already copied
    // stay on `to` and ENOMEM is returned.
    for (int i = 0; i < from->nb_side_data; ++i) {
        const AVPacketSideData& entry = from->side_data[i];
        uint8_t* data = av_stream_new_side_data(to, entry.type, entry.size);
        if (!data)
            return AVERROR(ENOMEM);
        memcpy(data, entry.data, entry.size);
    }
    return 0;
}

}  // namespace ffcompat
}  // namespace media
}  // namespace quillmark
