#pragma once
// Turns the compressed packets of one audio stream into sample blocks, one
// block per packet, in the output format the stream's description announces.

#include <boost/shared_ptr.hpp>

#include "media/audio_data.h"
#include "media/audio_decoder_additional_info.h"
#include "media/audio_format.h"
#include "media/decoder.h"
#include "media/decoder_info.h"
#include "media/media_data_timed.h"
#include "media/media_packet.h"

namespace quillmark {
namespace media {

class audio_decoder;
typedef boost::shared_ptr<audio_decoder> audio_decoder_ptr;
typedef media_data_timed<audio_data> audio_data_timed;
typedef boost::shared_ptr<audio_data_timed> audio_data_timed_ptr;

class audio_decoder : public decoder {
public:
    class Impl : public decoder::Impl {
    public:
        virtual audio_data_ptr decode(media_packet_ptr packet) = 0;
        virtual audio_data_timed_ptr decode_timed(media_packet_ptr packet) = 0;
        virtual audio_decoder_info_ptr get_decoder_info() = 0;
        virtual audio_decoder_additional_info_ptr get_additional_info() = 0;
        virtual void restart() = 0;
        virtual audio_data_ptr drain() = 0;
        virtual audio_data_timed_ptr drain_timed() = 0;
        virtual audio_format_ptr get_output_format() const = 0;
    };

    // An FFmpeg decoder for a description whose codec base is FFmpeg, else
    // null. Throws decoder::create_error when the codec cannot be opened and
    // errors::invalid_pointer for a null description.
    static audio_decoder_ptr create(const audio_decoder_info* info);

    ~audio_decoder() override;

    // Every sample the packet yields, in the output format; possibly none,
    // never null. A packet the codec rejects is logged and skipped. Throws
    // decoder::decode_error for samples that cannot be brought into the
    // output format.
    audio_data_ptr decode(media_packet_ptr packet) { return impl_->decode(packet); }
    // The same, with the block's position (from the packet's time stamp, or
    // following on from the previous block) and duration in milliseconds.
    audio_data_timed_ptr decode_timed(media_packet_ptr packet) { return impl_->decode_timed(packet); }
    // At the end of the input: the samples the codec still holds. Decoding
    // after a drain starts the codec afresh.
    audio_data_ptr drain() { return impl_->drain(); }
    audio_data_timed_ptr drain_timed() { return impl_->drain_timed(); }
    // What the opened codec reports now.
    audio_decoder_info_ptr get_decoder_info() { return impl_->get_decoder_info(); }
    audio_decoder_additional_info_ptr get_additional_info() { return impl_->get_additional_info(); }
    // The format of every block handed out.
    audio_format_ptr get_output_format() const { return impl_->get_output_format(); }
    void restart() { impl_->restart(); }

protected:
    // Takes ownership of `impl`.
    explicit audio_decoder(Impl* impl) : decoder(impl), impl_(impl) {}

private:
    Impl* impl_;  // the base's Impl, typed; owned by the base
};

}  // namespace media
}  // namespace quillmark
