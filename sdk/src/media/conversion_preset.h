#pragma once
// The three output kinds of the video-to-audio conversion and the FFmpeg
// names behind them.

#include <string>

namespace quillmark {
namespace media {

enum conversion_preset_id {
    kPresetUnknown = 0,
    kPresetMP3 = 1,
    kPresetOGG = 2,
    kPresetM4A = 3,
};

// FFmpeg muxer names.
extern const std::string kFormatMP3;  // "mp3"
extern const std::string kFormatOGG;  // "ogg"
extern const std::string kFormatM4A;  // "ipod"
// FFmpeg encoder names; the audio encoder takes "vorbis" as libvorbis when it exists.
extern const std::string kCodecMP3;     // "libmp3lame"
extern const std::string kCodecVORBIS;  // "vorbis"
extern const std::string kCodecAAC;     // "aac"

// The highest rate a conversion asks of an encoder, bit/s.
const int kMaxAudioBitrate = 360000;

// "mp3", "ogg" or "m4a", matched exactly (case included); kPresetUnknown otherwise.
conversion_preset_id get_preset(const std::string& name);

}  // namespace media
}  // namespace quillmark
