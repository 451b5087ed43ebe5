/*
 * Builds ff_video_decoder on ff_video_decoder_impl, checking the description first.
 */
#include "ffmpeg/ff_video_decoder.h"

#include "ffmpeg/ff_video_decoder_impl.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

namespace {

// Turns a null description into invalid_pointer before the Impl constructor, which takes a
// reference, runs.
const video_decoder_info& checked(const video_decoder_info* info) {
    if (!info)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    return *info;
}

}  // namespace

ff_video_decoder::ff_video_decoder(const video_decoder_info* info, const additional_settings*)
    : video_decoder(new ff_video_decoder_impl(checked(info))) {}

ff_video_decoder::~ff_video_decoder() = default;

}  // namespace media
}  // namespace quillmark
