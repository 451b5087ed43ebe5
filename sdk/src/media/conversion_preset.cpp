/*
 * Maps preset names to ids by a linear search of a three-entry table, and defines the FFmpeg muxer
 * and encoder names that the conversion uses.
 */
#include "media/conversion_preset.h"

namespace quillmark {
namespace media {

namespace {

struct preset_name {
    conversion_preset_id id;
    const char* name;
};

// Each id and name appears once, so the first match is the only one.
const preset_name presets[] = {{kPresetMP3, "mp3"}, {kPresetOGG, "ogg"}, {kPresetM4A, "m4a"}};

}  // namespace

const std::string kFormatMP3 = "mp3";
const std::string kFormatOGG = "ogg";
const std::string kFormatM4A = "ipod";
const std::string kCodecMP3 = "libmp3lame";
const std::string kCodecVORBIS = "vorbis";
const std::string kCodecAAC = "aac";

conversion_preset_id get_preset(const std::string& name) {
    for (const preset_name& preset : presets)
        if (name == preset.name)
            return preset.id;
    return kPresetUnknown;
}

}  // namespace media
}  // namespace quillmark
