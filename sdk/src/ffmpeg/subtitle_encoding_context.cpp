/*
 * Re-encodes the subtitle stream of a separate file into an output container. The constructor
 * opens the file, picks its best subtitle stream and opens that stream's decoder. It then opens an
 * encoder for the output codec with a millisecond time base and copies the decoder's ASS header
 * into it; valid_ becomes true only if every step succeeds. addStreamTo must run on the output
 * before writePacketTo. writePacketTo reads up to the next packet of the stream, decodes it, folds
 * the display start into the timestamp, encodes it through one reused buffer and writes it
 * interleaved. eof_, done_ and write_error_ record how the reading ended.
 */
#include "ffmpeg/subtitle_encoding_context.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
}

#include <cstring>

#include "ffmpeg/ff_compat.h"
#include "ffmpeg/initialize_ffmpeg.h"

namespace quillmark {
namespace media {

namespace {

InitializeFFMPEG initializeFFMPEGForSubtitleEncodingContext;

// One buffer of this size is reused for every subtitle. A subtitle that the encoder cannot fit in
// it gives a non-positive size and is skipped.
const size_t encode_buffer_size = 1024 * 1024;
// The unit of AVSubtitle display times, and also the encoder's time base.
const AVRational milliseconds = {1, 1000};

// An unknown value, which is possible because Format is over int, gives AV_CODEC_ID_NONE. No
// encoder is then found, and the context stays invalid.
AVCodecID encoder_id(SubtitleEncodingContext::Format format) {
    switch (format) {
    case SubtitleEncodingContext::Mp4:
        return AV_CODEC_ID_MOV_TEXT;
    case SubtitleEncodingContext::Matroska:
        return AV_CODEC_ID_ASS;
    }
    return AV_CODEC_ID_NONE;
}

// Owns one decoded subtitle for the length of a scope.
class decoded_subtitle {
public:
    // Zeroed so that a subtitle the decoder never filled holds nothing to free.
    decoded_subtitle() { std::memset(&subtitle_, 0, sizeof subtitle_); }
    ~decoded_subtitle() {
        // Freed only after set_filled, that is, once the decoder has reported a subtitle.
        if (filled_)
            avsubtitle_free(&subtitle_);
    }
    decoded_subtitle(const decoded_subtitle&) = delete;
    decoded_subtitle& operator=(const decoded_subtitle&) = delete;

    AVSubtitle* get() { return &subtitle_; }
    void set_filled() { filled_ = true; }

private:
    AVSubtitle subtitle_;
    bool filled_ = false;
};

}  // namespace

SubtitleEncodingContext::SubtitleEncodingContext(const std::string& path, const std::string& language, int width,
                                                 int height, Format format)
    : language_(language) {
    try {
        // These calls may throw; the catch below absorbs the exception and leaves the context
        // invalid.
        input_ = details::dt_av_open_input_file(path.c_str(), nullptr, nullptr);
        details::dt_av_find_stream_info(input_.get());

        const AVCodec* decoder = nullptr;
        // A negative index means the file has no subtitle stream.
        stream_index_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_SUBTITLE, -1, -1, &decoder, 0);
        if (stream_index_ < 0 || !decoder)
            return;
        const AVStream* stream = input_->streams[stream_index_];

        decoder_context_ = dt_create_codec_context(avcodec_alloc_context3(decoder));
        if (!decoder_context_ || avcodec_parameters_to_context(decoder_context_.get(), stream->codecpar) < 0)
            return;
        // Packet times are in the stream's time base, and the decoder needs that time base to read
        // them.
        decoder_context_->pkt_timebase = stream->time_base;
        if (avcodec_open2(decoder_context_.get(), decoder, nullptr) < 0)
            return;

        encoder_ = avcodec_find_encoder(encoder_id(format));
        if (!encoder_)
            return;
        encoder_context_ = dt_create_codec_context(avcodec_alloc_context3(encoder_));
        if (!encoder_context_)
            return;
        AVCodecContext* encoder = encoder_context_.get();
        encoder->codec_type = AVMEDIA_TYPE_SUBTITLE;
        encoder->time_base = milliseconds;
        encoder->width = width;
        encoder->height = height;
        // The encoders read the ASS header the decoder made; one zero byte
        // more keeps it a terminated string.
        const int header_size = decoder_context_->subtitle_header_size;
        if (decoder_context_->subtitle_header && header_size > 0) {
            // The header is allocated with FFmpeg's allocator because FFmpeg frees it together
            // with the codec context. For example, a 500-byte header gets 501 zeroed bytes, and
            // byte 500 stays zero.
            encoder->subtitle_header = static_cast<uint8_t*>(av_mallocz(header_size + 1));
            if (!encoder->subtitle_header)
                return;
            std::memcpy(encoder->subtitle_header, decoder_context_->subtitle_header, header_size);
            encoder->subtitle_header_size = header_size;
        }
        if (avcodec_open2(encoder, encoder_, nullptr) < 0)
            return;

        // valid_ is set last, so every early return above leaves the context invalid.
        buffer_.resize(encode_buffer_size);
        valid_ = true;
    } catch (...) {
        // An unreadable subtitle file only costs its stream.
    }
}

SubtitleEncodingContext::~SubtitleEncodingContext() = default;

AVStream* SubtitleEncodingContext::input_stream() const {
    if (!valid_)
        return nullptr;
    return input_->streams[stream_index_];
}

void SubtitleEncodingContext::addStreamTo(AVFormatContext* output) {
    if (!valid_)
        return;
    output_stream_ = avformat_new_stream(output, nullptr);
    // On failure the context turns invalid, and every later writePacketTo returns false.
    if (!output_stream_ || avcodec_parameters_from_context(output_stream_->codecpar, encoder_context_.get()) < 0) {
        output_stream_ = nullptr;
        valid_ = false;
        return;
    }
    // "und" is the undetermined-language code, used when no language was given.
    av_dict_set(&output_stream_->metadata, "language", language_.empty() ? "und" : language_.c_str(), 0);
    // The index of the stream just added. For example, with video and audio already present,
    // nb_streams becomes 3 and the id is 2.
    output_stream_->id = static_cast<int>(output->nb_streams) - 1;
}

bool SubtitleEncodingContext::writePacketTo(AVFormatContext* output) {
    if (!valid_ || !output_stream_ || eof_ || done_)
        return false;

    const boost::shared_ptr<AVPacket> packet = ffcompat::make_packet();
    for (;;) {
        // The whole file is read, and packets of other streams are skipped until one of the
        // subtitle stream turns up.
        int result = av_read_frame(input_.get(), packet.get());
        if (result == AVERROR(EAGAIN))
            continue;
        if (result == AVERROR_EOF) {
            eof_ = true;
            done_ = true;
            return true;
        }
        // Any other read error finishes the stream without setting eof_.
        if (result < 0) {
            done_ = true;
            return true;
        }
        if (packet->stream_index == stream_index_)
            break;
        // Released before the next read reuses the packet.
        av_packet_unref(packet.get());
    }

    decoded_subtitle subtitle;
    int got_subtitle = 0;
    if (avcodec_decode_subtitle2(decoder_context_.get(), subtitle.get(), &got_subtitle, packet.get()) < 0) {
        done_ = true;
        return true;
    }
    // When the decoder produced no subtitle yet, nothing is written and the next call reads on.
    if (!got_subtitle)
        return true;
    subtitle.set_filled();

    const AVRational input_time_base = input_stream()->time_base;
    const AVRational output_time_base = output_stream_->time_base;
    AVSubtitle* decoded = subtitle.get();

    // The encoders want the display start folded into the timestamp.
    int64_t pts = AV_NOPTS_VALUE;
    // For example, with both time bases at 1/1000, packet pts 5000 and start_display_time 200 give
    // pts 5200.
    if (packet->pts != AV_NOPTS_VALUE)
        pts = av_rescale_q(packet->pts, input_time_base, output_time_base) +
              av_rescale_q(decoded->start_display_time, milliseconds, output_time_base);
    // The packet's own duration is used first. Without it, the display span is used: display times
    // 200 to 2700 ms give 2500 ms in output units.
    int64_t duration = av_rescale_q(packet->duration, input_time_base, output_time_base);
    if (duration <= 0 && decoded->end_display_time > decoded->start_display_time)
        duration = av_rescale_q(decoded->end_display_time - decoded->start_display_time, milliseconds,
                                output_time_base);
    // Display times become relative to the new pts: end 2700 and start 200 become end 2500 and
    // start 0.
    decoded->end_display_time -= decoded->start_display_time;
    decoded->start_display_time = 0;

    const int size = avcodec_encode_subtitle(encoder_context_.get(), buffer_.data(),
                                             static_cast<int>(buffer_.size()), decoded);
    // A subtitle the encoder cannot take is left out; the next one may do.
    if (size <= 0)
        return true;

    // The packet gets its own copy of the bytes, because buffer_ is overwritten on the next call.
    const boost::shared_ptr<AVPacket> encoded = ffcompat::make_packet();
    if (av_new_packet(encoded.get(), size) < 0) {
        done_ = true;
        return true;
    }
    std::memcpy(encoded->data, buffer_.data(), size);
    encoded->pts = pts;
    // Subtitle packets are not reordered, so dts equals pts.
    encoded->dts = pts;
    encoded->duration = duration;
    encoded->stream_index = output_stream_->index;

    // A refused packet still returns true. It ends the stream, and the caller learns of it through
    // done() and write_error().
    const int written = av_interleaved_write_frame(output, encoded.get());
    if (written < 0) {
        write_error_ = written;
        done_ = true;
    }
    return true;
}

}  // namespace media
}  // namespace quillmark
