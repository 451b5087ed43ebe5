#pragma once
// Decoder descriptions taken from FFmpeg. Each is a snapshot: it copies what it
// needs (extradata and quantiser matrices included) and never refers back to
// the context or parameters, so it outlives them.
//
// A stream carries AVCodecParameters, a decoder an AVCodecContext. Parameters
// have no time base, rate control or quantiser matrices: a description made
// from them reports time base 0/1, rate-control values 0 and null matrices,
// and, like a fresh codec context, 1 reference frame and 1 tick per frame.

#include <boost/shared_ptr.hpp>

#include "media/decoder_info.h"

struct AVCodecContext;
struct AVCodecParameters;

namespace quillmark {
namespace media {

// An ff_audio_decoder_info for audio, an ff_video_decoder_info for video and a
// plain ff_decoder_info for any other media type. Throws errors::invalid_pointer
// for a null source.
decoder_info_ptr create_ff_decoder_info(const AVCodecContext* context);
decoder_info_ptr create_ff_decoder_info(const AVCodecParameters* parameters);

// Each concrete description below throws errors::invalid_argument for a null source.

class ff_decoder_info : public decoder_info {
public:
    static boost::shared_ptr<ff_decoder_info> create(const AVCodecContext* context);
    static boost::shared_ptr<ff_decoder_info> create(const AVCodecParameters* parameters);

    explicit ff_decoder_info(const AVCodecContext* context);
    explicit ff_decoder_info(const AVCodecParameters* parameters);
    ~ff_decoder_info() override;
};

class ff_audio_decoder_info : public audio_decoder_info {
public:
    static boost::shared_ptr<ff_audio_decoder_info> create(const AVCodecContext* context);
    static boost::shared_ptr<ff_audio_decoder_info> create(const AVCodecParameters* parameters);

    explicit ff_audio_decoder_info(const AVCodecContext* context);
    explicit ff_audio_decoder_info(const AVCodecParameters* parameters);
    ~ff_audio_decoder_info() override;
};

class ff_video_decoder_info : public video_decoder_info {
public:
    static boost::shared_ptr<ff_video_decoder_info> create(const AVCodecContext* context);
    static boost::shared_ptr<ff_video_decoder_info> create(const AVCodecParameters* parameters);

    explicit ff_video_decoder_info(const AVCodecContext* context);
    explicit ff_video_decoder_info(const AVCodecParameters* parameters);
    ~ff_video_decoder_info() override;
};

}  // namespace media
}  // namespace quillmark
