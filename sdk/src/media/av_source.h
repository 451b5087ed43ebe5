#pragma once
// A media file pulled by a player as two independent sides, sound and
// pictures, that seek together. Made by av_source_creator.
//
// A source has no thread of its own: demuxing and decoding happen inside the
// read calls, on the caller's thread, and a side that needs a packet parks the
// other side's packets until that side reads them. It takes no lock: one
// thread at a time may read, skip, seek or switch a side on or off, and a
// caller that moves the source between threads orders the hand-over itself
// (the player stops its output stream before it seeks). Durations, frame rate
// and formats are fixed once the source is made and may be read from any
// thread.

#include <boost/shared_ptr.hpp>

#include "core/media_settings.h"
#include "media/audio_source.h"
#include "media/interface_base.h"
#include "media/video_source.h"

namespace quillmark {
namespace media {

class av_source;
typedef boost::shared_ptr<av_source> av_source_ptr;

class av_source : private interface_base {
public:
    class Impl {
    public:
        Impl() = default;
        Impl(const Impl&) = delete;
        Impl& operator=(const Impl&) = delete;

        virtual video_source* video() = 0;
        virtual audio_source* audio() = 0;
        virtual void seek(double ms) = 0;
        virtual void apply_settings(media_settings_ptr settings) = 0;
        virtual ~Impl() = default;
    };

    virtual ~av_source() = 0;

    // The sides belong to the source; null when the file has no such stream.
    video_source* video() { return impl_->video(); }
    audio_source* audio() { return impl_->audio(); }
    // Restarts both sides at `ms`. Throws errors::invalid_argument for a
    // target that is not a finite number, and the demuxer's errors when it
    // cannot seek at all.
    void seek(double ms) { impl_->seek(ms); }
    void apply_settings(media_settings_ptr settings) { impl_->apply_settings(settings); }

protected:
    // Takes ownership of `impl`.
    explicit av_source(Impl* impl) : impl_(impl) {}

private:
    Impl* impl_;
};

inline av_source::~av_source() {
    delete impl_;
    impl_ = nullptr;
}

}  // namespace media
}  // namespace quillmark
