/*
 * Declares the abstract handle for a decoder's codec names, its shared pointer, and concrete impl
 * and handle classes built from templates in decoder_additional_info.h, inheriting their
 * constructors.
 */
#pragma once
// Names of the FFmpeg codec an audio decoder opened, taken when it was built.

#include <string>

#include <boost/shared_ptr.hpp>

#include "media/decoder_additional_info.h"

namespace quillmark {
namespace media {

class audio_decoder_additional_info : public details::decoder_additional_info<audio_decoder_additional_info> {
public:
    // The pure virtual destructor keeps the class abstract. Derived destructors still call it, so
    // it needs a body.
    ~audio_decoder_additional_info() override = 0;

protected:
    // Takes ownership of `impl`.
    explicit audio_decoder_additional_info(Impl* impl) : decoder_additional_info(impl) {}
};

// Defined inline because it is in a header that several files include.
inline audio_decoder_additional_info::~audio_decoder_additional_info() {}

typedef boost::shared_ptr<audio_decoder_additional_info> audio_decoder_additional_info_ptr;

class audio_decoder_additional_info_impl
    : public details::decoder_additional_info_names<audio_decoder_additional_info> {
public:
    using decoder_additional_info_names::decoder_additional_info_names;
};

// The concrete handle. It pairs the abstract type with its impl through
// named_decoder_additional_info.
class audio_decoder_additional_info_
    : public details::named_decoder_additional_info<audio_decoder_additional_info,
                                                    audio_decoder_additional_info_impl> {
public:
    using named_decoder_additional_info::named_decoder_additional_info;
};

}  // namespace media
}  // namespace quillmark
