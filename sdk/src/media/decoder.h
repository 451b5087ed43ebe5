#pragma once
// Base of the audio and video decoders: a facade over a decoder::Impl that it
// owns, plus the errors that opening and decoding throw.

#include "media/errors.h"
#include "media/interface_base.h"

namespace quillmark {
namespace media {

class decoder : private interface_base {
public:
    // Opening a codec failed. Carries no text: the FFmpeg call and its code
    // travel as attached values.
    class create_error : public virtual errors::error {};
    // Decoding a packet failed; details travel as attached values.
    class decode_error : public virtual errors::error {};

    class Impl : public impl_base {
    public:
        // Drops the codec's buffered state, as after a seek.
        virtual void reset() = 0;
    };

    virtual ~decoder() = 0;

    void reset() { impl_->reset(); }

protected:
    // Takes ownership of `impl`, which must not be null.
    explicit decoder(Impl* impl) : impl_(impl) {}

private:
    Impl* impl_;
};

inline decoder::~decoder() {
    delete impl_;
    impl_ = nullptr;
}

}  // namespace media
}  // namespace quillmark
