#pragma once
// Turns the compressed packets of one video stream into pictures. Made by
// video_decoder_creator from the stream's decoder description.

#include <boost/shared_ptr.hpp>

#include "media/decoder.h"
#include "media/decoder_info.h"
#include "media/media_data_timed.h"
#include "media/media_packet.h"
#include "media/video_data.h"
#include "media/video_decoder_additional_info.h"

namespace quillmark {
namespace media {

class video_decoder;
typedef boost::shared_ptr<video_decoder> video_decoder_ptr;

// The largest picture a video decoder makes, in pixels: DCI 8K's, above any
// common video or cover. A larger one fails to decode: a GIF's logical screen,
// for one, is allocated whole whatever its frames hold, so a few bytes could
// otherwise ask for gigabytes.
constexpr long long max_decoded_pixels = 8192LL * 4320;
typedef boost::shared_ptr<media_data_timed<video_data>> video_data_timed_ptr;

// Decoder settings beyond the description. Opaque: a decoder accepts them and
// reads nothing from them.
class additional_settings;

class video_decoder : public decoder {
public:
    class Impl : public decoder::Impl {
    public:
        virtual video_data_ptr decode(media_packet_ptr packet) = 0;
        virtual video_data_timed_ptr decode_timed(media_packet_ptr packet) = 0;
        virtual video_decoder_info_ptr get_decoder_info() const = 0;
        virtual video_decoder_additional_info_ptr get_additional_info() const = 0;
    };

    ~video_decoder() override = 0;

    // The next picture, tightly packed and owned by the caller alone; null when
    // the packets so far complete none. A codec that reorders pictures holds
    // some back: a null packet marks the end of the input and takes them out,
    // one per call, until null. A packet after that starts the codec afresh.
    // Throws decoder::decode_error for a packet the codec refuses; the decoder
    // stays usable and the next packet decodes normally.
    video_data_ptr decode(media_packet_ptr packet) { return video_impl_->decode(packet); }
    // As decode, with the picture's position and duration in milliseconds,
    // worked out from the packet's dts (else the pts of the packet that began
    // the picture), time base, frame rate and duration. A null packet drains as
    // in decode, timing with the last packet's time base and frame rate.
    video_data_timed_ptr decode_timed(media_packet_ptr packet) { return video_impl_->decode_timed(packet); }
    // A new description of the opened codec as it stands now.
    video_decoder_info_ptr get_decoder_info() const { return video_impl_->get_decoder_info(); }
    // The codec's names, taken when the decoder was built.
    video_decoder_additional_info_ptr get_additional_info() const { return video_impl_->get_additional_info(); }

protected:
    // Takes ownership of `impl`.
    explicit video_decoder(Impl* impl) : decoder(impl), video_impl_(impl) {}

private:
    Impl* video_impl_;  // the base's Impl, typed; owned by the base
};

inline video_decoder::~video_decoder() = default;

}  // namespace media
}  // namespace quillmark
