#pragma once
// Codec helpers shared by the audio and video decoders: a codec context with
// the right release, opening a decoder on it, and a codec's names.

#include <string>

#include <boost/shared_ptr.hpp>

#include "media/types.h"

struct AVCodecContext;

namespace quillmark {
namespace media {

typedef boost::shared_ptr<AVCodecContext> AVCodecContextPtr;

// A new context with no codec; throws errors::bad_alloc. Released with
// avcodec_free_context, which also frees extradata and matrices.
AVCodecContextPtr dt_create_codec_context();
// Takes ownership of `context`, with the same release.
AVCodecContextPtr dt_create_codec_context(AVCodecContext* context);

// Opens FFmpeg's decoder for `codec_id` on `context`, which must already carry
// the stream's parameters. Throws decoder::create_error; on failure the context
// stays allocated and unopened.
void dt_open_ff_decoder(AVCodecContext* context, dt_codec_id_t codec_id);

// The names of the first registered codec, encoder or decoder, with this id.
// False, with both strings untouched, when there is none.
bool get_ff_codec_name_by_id(dt_codec_id_t codec_id, std::string& name, std::string& long_name);

}  // namespace media
}  // namespace quillmark
