#pragma once
// The video encoder: pictures go in, compressed packets come out in a queue
// the caller drains. Made by name through the video encoder registry
// ("ffmpeg", "ppm"), usually by video_encoder_creator.

#include <string>

#include <boost/shared_ptr.hpp>

#include "core/media_settings.h"
#include "media/encoder_factory.h"
#include "media/errors.h"
#include "media/interface_base.h"
#include "media/media_data_timed.h"
#include "media/media_packet.h"
#include "media/video_data.h"

namespace quillmark {
namespace media {

class video_encoder_queue;
typedef boost::shared_ptr<video_encoder_queue> video_encoder_queue_ptr;

class video_encoder_queue : private interface_base {
public:
    // "video encoder: " followed by the text given.
    class error : public virtual errors::error {
    public:
        explicit error(const std::string& text) : errors::dt_error("video encoder: " + text) {}
    };

    class Impl : public impl_base {
    public:
        virtual void open() = 0;
        // A null picture flushes.
        virtual void send_video(const video_data* picture) = 0;
        // The record's picture, its time dropped; a null record does nothing.
        virtual void send_video(const media_data_timed<video_data>* timed);
        // The oldest queued packet; null when none is queued.
        virtual media_packet_ptr receive_packet() = 0;
        // The FFmpeg codec context for an FFmpeg encoder; null otherwise.
        virtual void* get_private_data() const { return nullptr; }
    };

    ~video_encoder_queue() override;

    void open() { impl_->open(); }
    // Encodes the picture at once; the frame points into it for the call only.
    // A null picture flushes: the codec hands out what it holds back.
    void send_video(const video_data* picture) { impl_->send_video(picture); }
    void send_video(const media_data_timed<video_data>* timed) { impl_->send_video(timed); }
    media_packet_ptr receive_packet() { return impl_->receive_packet(); }
    // Given to the muxer before open, so that it can set its flags on it.
    void* get_private_data() const { return impl_->get_private_data(); }

protected:
    // Takes ownership of `impl`.
    explicit video_encoder_queue(Impl* impl) : impl_(impl) {}

private:
    Impl* impl_;
};

typedef encoder_factory<video_encoder_queue, video_encoder_queue::Impl, media_settings> video_encoder_factory;
extern template class encoder_factory<video_encoder_queue, video_encoder_queue::Impl, media_settings>;

}  // namespace media
}  // namespace quillmark
