/*
 * Wiring for the names of an opened video codec, built from the shared decoder templates.
 * video_decoder_additional_info is the abstract handle that callers hold.
 * video_decoder_additional_info_impl takes its constructors from the names template.
 * video_decoder_additional_info_ joins the two as the concrete object. The stored names and their
 * readers live in decoder_additional_info.h.
 */
#pragma once
// Names of the FFmpeg codec a video decoder opened, taken when it was built.

#include <string>

#include <boost/shared_ptr.hpp>

#include "media/decoder_additional_info.h"

namespace quillmark {
namespace media {

class video_decoder_additional_info : public details::decoder_additional_info<video_decoder_additional_info> {
public:
    // Pure virtual, so only a derived type can be made; the inline definition below still lets
    // derived objects be destroyed.
    ~video_decoder_additional_info() override = 0;

protected:
    // Takes ownership of `impl`.
    explicit video_decoder_additional_info(Impl* impl) : decoder_additional_info(impl) {}
};

inline video_decoder_additional_info::~video_decoder_additional_info() {}

typedef boost::shared_ptr<video_decoder_additional_info> video_decoder_additional_info_ptr;

class video_decoder_additional_info_impl
    : public details::decoder_additional_info_names<video_decoder_additional_info> {
public:
    using decoder_additional_info_names::decoder_additional_info_names;
};

class video_decoder_additional_info_
    : public details::named_decoder_additional_info<video_decoder_additional_info,
                                                    video_decoder_additional_info_impl> {
public:
    using named_decoder_additional_info::named_decoder_additional_info;
};

}  // namespace media
}  // namespace quillmark
