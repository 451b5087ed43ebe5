#pragma once
// The audio encoder: sample blocks of any format go in, compressed packets come
// out in a queue the caller drains. Made by name through the audio encoder
// registry ("ffmpeg"), usually by audio_encoder_creator.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "core/media_settings.h"
#include "media/audio_data.h"
#include "media/audio_format.h"
#include "media/encoder_factory.h"
#include "media/errors.h"
#include "media/interface_base.h"
#include "media/media_data_timed.h"
#include "media/media_packet.h"

namespace quillmark {
namespace media {

class audio_encoder_queue;
typedef boost::shared_ptr<audio_encoder_queue> audio_encoder_queue_ptr;

class audio_encoder_queue : private interface_base {
public:
    // "audio encoder: " followed by the text given.
    class error : public virtual errors::dt_error {
    public:
        explicit error(const std::string& text) : errors::dt_error("audio encoder: " + text) {}
    };

    typedef boost::shared_ptr<std::vector<uint8_t>> extra_data_ptr;

    class Impl : public impl_base {
    public:
        virtual void open() = 0;
        // A null block flushes: see audio_encoder_queue::flush.
        virtual void send_audio(const audio_data* block) = 0;
        // The chunk's block; its time is not used. A null chunk flushes.
        virtual void send_audio(const media_data_timed<audio_data>* chunk);
        // The oldest waiting packet; null when none waits.
        virtual media_packet_ptr receive_packet() = 0;
        virtual extra_data_ptr get_extra_data() const = 0;
        // The back end's native object (the FFmpeg encoder's AVCodecContext*).
        virtual void* get_private_data() const = 0;
        // The format of the frames the codec receives.
        virtual audio_format_ptr get_audio_format() const = 0;
    };

    ~audio_encoder_queue() override;

    // Opens the codec. A muxer that needs the codec context (get_private_data)
    // must be made before this.
    void open() { impl_->open(); }
    // Converts the block to the codec's format and encodes every complete
    // codec frame; the rest waits for the next block.
    void send_audio(const audio_data* block) { impl_->send_audio(block); }
    void send_audio(const media_data_timed<audio_data>* chunk) { impl_->send_audio(chunk); }
    // End of the input: encodes the samples still waiting and drains the
    // codec, so that receive_packet then hands out every remaining packet.
    // No block may be sent afterwards.
    void flush() { impl_->send_audio(static_cast<const audio_data*>(nullptr)); }
    media_packet_ptr receive_packet() { return impl_->receive_packet(); }
    extra_data_ptr get_extra_data() const { return impl_->get_extra_data(); }
    void* get_private_data() const { return impl_->get_private_data(); }
    audio_format_ptr get_audio_format() const { return impl_->get_audio_format(); }

protected:
    // Takes ownership of `impl`.
    explicit audio_encoder_queue(Impl* impl) : impl_(impl) {}

private:
    Impl* impl_;
};

typedef encoder_factory<audio_encoder_queue, audio_encoder_queue::Impl, media_settings> audio_encoder_factory;
extern template class encoder_factory<audio_encoder_queue, audio_encoder_queue::Impl, media_settings>;

}  // namespace media
}  // namespace quillmark
