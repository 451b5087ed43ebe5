#pragma once
// Names of the FFmpeg codec a video decoder opened, taken when it was built.

#include <string>

#include <boost/shared_ptr.hpp>

#include "media/interface_base.h"

namespace quillmark {
namespace media {

class video_decoder_additional_info : private interface_base {
public:
    class Impl : public impl_base {
    public:
        virtual std::string get_codec_name() const = 0;
        virtual std::string get_codec_long_name() const = 0;
    };

    virtual ~video_decoder_additional_info() = 0;

    std::string get_codec_name() const { return impl_->get_codec_name(); }
    std::string get_codec_long_name() const { return impl_->get_codec_long_name(); }

protected:
    // Takes ownership of `impl`.
    explicit video_decoder_additional_info(Impl* impl) : impl_(impl) {}

private:
    Impl* impl_;
};

inline video_decoder_additional_info::~video_decoder_additional_info() {
    delete impl_;
    impl_ = nullptr;
}

typedef boost::shared_ptr<video_decoder_additional_info> video_decoder_additional_info_ptr;

class video_decoder_additional_info_impl : public video_decoder_additional_info::Impl {
public:
    video_decoder_additional_info_impl(const std::string& codec_name, const std::string& codec_long_name)
        : codec_name_(codec_name), codec_long_name_(codec_long_name) {}

    std::string get_codec_name() const override { return codec_name_; }
    std::string get_codec_long_name() const override { return codec_long_name_; }

private:
    std::string codec_name_;
    std::string codec_long_name_;
};

class video_decoder_additional_info_ : public video_decoder_additional_info {
public:
    video_decoder_additional_info_(const std::string& codec_name, const std::string& codec_long_name)
        : video_decoder_additional_info(new video_decoder_additional_info_impl(codec_name, codec_long_name)) {}
    ~video_decoder_additional_info_() override = default;
};

}  // namespace media
}  // namespace quillmark
