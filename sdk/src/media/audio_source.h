#pragma once
// The sound side of a pull source, handed out in blocks of a requested length.

#include <boost/shared_ptr.hpp>

#include "media/audio_data.h"
#include "media/audio_format.h"
#include "media/media_data_timed.h"
#include "media/media_source.h"

namespace quillmark {
namespace media {

class audio_source : public media_source {
public:
    // The next block of about `ms`, in get_audio_format(); null when nothing
    // is left or the side is off.
    virtual boost::shared_ptr<media_data_timed<audio_data>> read_audio(double ms) = 0;
    virtual audio_format_ptr get_audio_format() const = 0;
};

}  // namespace media
}  // namespace quillmark
