#pragma once
// The first audio stream of a file as an audio_track: demuxed, decoded and,
// when asked, converted to another format. At the end of the input the
// decoder is drained and the converter flushed, so the chunks carry every
// sample of the stream.

#include <string>

#include "core/concurrent_queue.h"
#include "media/audio_convert.h"
#include "media/audio_decoder.h"
#include "media/audio_track.h"
#include "media/errors.h"
#include "media/media_splitter.h"

namespace quillmark {
namespace media {

class audio_track_file : public audio_track {
public:
    class error : public virtual errors::error {
    public:
        error() : errors::dt_error("audio_track_file error") {}
        explicit error(const std::string& text) : errors::dt_error("audio_track_file error: " + text) {}
    };

    // A null `output_format` keeps the decoder's own format. With `loop` the
    // track starts over at the end of the file, for ever. Throws
    // audio_track_file::error "no audio" for a file without an audio stream
    // and "media_splitter fail" when the demuxer fails while opening; the
    // demuxer's, decoder's and converter's other errors pass through.
    audio_track_file(const std::string& path, const audio_format* output_format, bool loop);
    ~audio_track_file() override;

    double get_duration() const override { return duration_; }
    double get_current_pos() const override { return current_position_; }
    double skip(double ms) override;
    // A seek makes a track that has reached its end readable again.
    double seek(double ms) override;
    audio_data_timed_ptr read_audio(double ms) override;
    audio_format_ptr get_audio_format() const override { return output_format_; }

private:
    // False when no packet can come any more.
    bool read_next_packet();
    media_packet_ptr take_next_packet();
    // At the end of the input: moves what the decoder and the converter still
    // hold into the converter's output, once.
    void drain();
    void make_decoder();

    media_splitter_ptr splitter_;
    decoder_info_ptr decoder_info_;
    audio_format_ptr output_format_;
    audio_format_ptr decoder_format_;
    audio_decoder_ptr decoder_;
    audio_convert_ptr converter_;
    int stream_index_ = -1;
    utils::concurrent_queue<media_packet_ptr> packets_;
    double current_position_ = 0;
    double duration_ = 0;
    bool at_end_ = false;
    bool loop_;
    bool just_rewound_ = false;
    bool drained_ = false;
};

}  // namespace media
}  // namespace quillmark
