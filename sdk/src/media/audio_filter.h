#pragma once
// An audio_buffer that transforms the samples pushed through it. Blocks come
// out in the format they went in; the filter's parameters arrive as a
// parameter set through apply().

#include <boost/shared_ptr.hpp>

#include "core/media_settings.h"
#include "media/audio_buffer.h"

namespace quillmark {
namespace media {

class audio_filter;
typedef boost::shared_ptr<audio_filter> audio_filter_ptr;

class audio_filter : public audio_buffer {
public:
    class Impl : public audio_buffer::Impl {
    public:
        virtual void apply(media_settings* settings) = 0;
    };

    // Takes ownership of `impl`.
    explicit audio_filter(Impl* impl) : audio_buffer(impl), filter_impl_(impl) {}
    ~audio_filter() override;

    // Applies to the samples pushed from now on; those already filtered keep
    // what they were given.
    void apply(media_settings* settings) { filter_impl_->apply(settings); }

private:
    Impl* filter_impl_;  // the base's Impl, typed; owned by the base
};

}  // namespace media
}  // namespace quillmark
