#pragma once
// Subtitles added to a stream copy are not copied: each subtitle of a subtitle
// file is decoded and encoded again in the subtitle codec of the output
// container (mov_text for MP4, ASS for Matroska), one per call.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <string>
#include <vector>

#include "ffmpeg/av_input_routines.h"
#include "ffmpeg/ff_codec.h"

namespace quillmark {
namespace media {

class SubtitleEncodingContext {
public:
    // Over int, so that an unknown value from a caller is one the context can refuse.
    enum Format : int {
        Mp4 = 0,       // mov_text
        Matroska = 1,  // ASS
    };

    // Never throws for media reasons: a file that cannot be opened, has no
    // subtitle stream or whose codecs do not open leaves the context invalid,
    // and the copy goes on without it. `width` and `height` are the frame size
    // of the copy's video.
    SubtitleEncodingContext(const std::string& path, const std::string& language, int width, int height,
                            Format format);
    ~SubtitleEncodingContext();
    SubtitleEncodingContext(const SubtitleEncodingContext&) = delete;
    SubtitleEncodingContext& operator=(const SubtitleEncodingContext&) = delete;

    // Adds the subtitle stream, with its "language" tag, to `output`.
    void addStreamTo(AVFormatContext* output);
    // Writes at most one subtitle. False when there was nothing to do (invalid,
    // no stream, or finished); true otherwise.
    bool writePacketTo(AVFormatContext* output);

    bool valid() const { return valid_; }
    bool eof() const { return eof_; }
    // Nothing more will be written: end of the file, a read or decode error,
    // or a packet the muxer refused.
    bool done() const { return done_; }
    // FFmpeg's error for a packet the muxer refused; 0 while none was.
    int write_error() const { return write_error_; }

    // The subtitle stream read from the file; null while invalid.
    AVStream* input_stream() const;
    AVStream* output_stream() const { return output_stream_; }

private:
    std::string language_;
    AVFormatContextPtr input_;
    AVCodecContextPtr decoder_context_;
    AVCodecContextPtr encoder_context_;
    int stream_index_ = -1;
    const AVCodec* encoder_ = nullptr;
    std::vector<uint8_t> buffer_;
    bool valid_ = false;
    AVStream* output_stream_ = nullptr;
    bool eof_ = false;
    bool done_ = false;
    int write_error_ = 0;
};

}  // namespace media
}  // namespace quillmark
