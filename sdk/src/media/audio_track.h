#pragma once
// A pull source of decoded audio, handed out in chunks of a requested length.
// Positions and durations count milliseconds.

#include <boost/shared_ptr.hpp>

#include "media/audio_data.h"
#include "media/audio_format.h"
#include "media/media_data_timed.h"

namespace quillmark {
namespace media {

class audio_track {
public:
    virtual double get_duration() const = 0;
    // Where the next chunk starts.
    virtual double get_current_pos() const = 0;
    // Reads and drops a chunk; returns the position after it.
    virtual double skip(double ms) = 0;
    // Returns the new position.
    virtual double seek(double ms) = 0;
    // The next chunk of about `ms` milliseconds; null when nothing is left.
    virtual boost::shared_ptr<media_data_timed<audio_data>> read_audio(double ms) = 0;
    virtual audio_format_ptr get_audio_format() const = 0;
    virtual ~audio_track() = default;
};

typedef boost::shared_ptr<audio_track> audio_track_ptr;

}  // namespace media
}  // namespace quillmark
