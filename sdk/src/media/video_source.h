#pragma once
// The picture side of a pull source, one picture per read.

#include <boost/shared_ptr.hpp>

#include "media/media_data_timed.h"
#include "media/media_source.h"
#include "media/video_data.h"
#include "media/video_format.h"

namespace quillmark {
namespace media {

class video_source : public media_source {
public:
    // The next picture; null when nothing is left or the side is off.
    virtual boost::shared_ptr<media_data_timed<video_data>> read_video() = 0;
    virtual video_format_ptr get_video_format() const = 0;
    // Frames per second.
    virtual double get_frame_rate() const = 0;
};

}  // namespace media
}  // namespace quillmark
