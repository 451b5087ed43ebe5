#pragma once
// What the audio and the video decoders' additional descriptions share: the
// names of the FFmpeg codec a decoder opened, taken when it was built. Each
// public class derives from its own instance of these templates (`Info` is
// that class), so that the two stay distinct types.

#include <string>

#include "media/interface_base.h"

namespace quillmark {
namespace media {
namespace details {

template <class Info>
class decoder_additional_info : private interface_base {
public:
    class Impl : public impl_base {
    public:
        virtual std::string get_codec_name() const = 0;
        virtual std::string get_codec_long_name() const = 0;
    };

    virtual ~decoder_additional_info() = 0;

    std::string get_codec_name() const { return impl_->get_codec_name(); }
    std::string get_codec_long_name() const { return impl_->get_codec_long_name(); }

protected:
    // Takes ownership of `impl`.
    explicit decoder_additional_info(Impl* impl) : impl_(impl) {}

private:
    Impl* impl_;
};

template <class Info>
inline decoder_additional_info<Info>::~decoder_additional_info() {
    delete impl_;
    impl_ = nullptr;
}

// The implementation that holds the names as given.
template <class Info>
class decoder_additional_info_names : public Info::Impl {
public:
    decoder_additional_info_names(const std::string& codec_name, const std::string& codec_long_name)
        : codec_name_(codec_name), codec_long_name_(codec_long_name) {}

    std::string get_codec_name() const override { return codec_name_; }
    std::string get_codec_long_name() const override { return codec_long_name_; }

private:
    std::string codec_name_;
    std::string codec_long_name_;
};

// The public class over a `Names` implementation made from the two names.
template <class Info, class Names>
class named_decoder_additional_info : public Info {
public:
    named_decoder_additional_info(const std::string& codec_name, const std::string& codec_long_name)
        : Info(new Names(codec_name, codec_long_name)) {}
    ~named_decoder_additional_info() override = default;
};

}  // namespace details
}  // namespace media
}  // namespace quillmark
