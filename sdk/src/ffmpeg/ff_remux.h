#pragma once
// The timing rules of the stream copy engine (media/remux.h runs it): how far
// one input may run ahead of the other, and how packet times are made
// acceptable to a muxer before they are written.

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/rational.h>
}

#include <cstdint>

namespace quillmark {
namespace media {
namespace details {

// How far b lies after a, in seconds: (b in time base B) - (a in time base A).
double absDiffAV(int64_t a, int64_t b, AVRational time_base_a, AVRational time_base_b);

// The decoding time of the last packet written on one side of a copy, in its
// output stream's time base.
struct written_dts {
    int64_t last = 0;
    bool any = false;  // a packet with a dts has been written
};

// Video: a dts below the last written one becomes last + 1, and so does an
// equal one after the first packet when the muxer wants strictly increasing
// times; a pts below its dts is raised to it. Unset times stay unset.
void repair_video_timestamps(AVPacket& packet, written_dts& written, bool strictly_increasing);

// Audio: from the second packet on, a dts not above the last written one
// becomes last + 1; a pts below its dts is raised to it. Unset times stay
// unset. True when the dts had to be changed.
bool repair_audio_timestamps(AVPacket& packet, written_dts& written);

}  // namespace details
}  // namespace media
}  // namespace quillmark
