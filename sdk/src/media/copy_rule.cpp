/*
 * Decides whether an input's audio stream can be copied unchanged. can_copy_audio first needs
 * copying allowed, a probed bit rate and a preset, then compares codec and container with the
 * preset and the wanted rate with the stream's. copy_output_format turns the same preset name into
 * the copy's muxer.
 */
#include "media/copy_rule.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/split.hpp>

#include "media/conversion_preset.h"

namespace quillmark {
namespace media {

namespace {

// Rates closer than this count as the same quality.
const int64_t kBitrateTolerance = 16000;

bool stream_fits_preset(const MediaInfo& info, conversion_preset_id preset) {
    switch (preset) {
    case kPresetMP3:
        // Each check looks for one name in the comma-separated format_name, so a list such as
        // "mov,mp4,m4a" passes both the m4a and the mp4 test.
        return info.codec_id == DT_CODEC_ID_MP3 && formatInList(info.format_name, "mp3");
    case kPresetOGG:
        return info.codec_id == DT_CODEC_ID_VORBIS &&
               (formatInList(info.format_name, "ogg") || formatInList(info.format_name, "matroska") ||
                formatInList(info.format_name, "webm"));
    case kPresetM4A:
        return info.codec_id == DT_CODEC_ID_AAC && formatInList(info.format_name, "m4a");
    case kPresetUnknown:
        break;
    }
    // Reached only for kPresetUnknown: the copy is allowed when the stream is AAC in an mp4
    // container.
    return info.codec_id == DT_CODEC_ID_AAC && formatInList(info.format_name, "mp4");
}

bool bitrate_fits(const MediaInfo& info, const media_settings& settings) {
    const int wanted = settings.get_param_or<int>("audio-bitrate", 0);
    if (wanted <= 0)
        return true;
    // Example: stream 128000, wanted 120000 differs by 8000 and passes; wanted 144000 differs by
    // exactly 16000 and fails, as the test is strict.
    return std::llabs(static_cast<int64_t>(info.bitrate) - wanted) < kBitrateTolerance;
}

}  // namespace

bool formatInList(const std::string& list, const std::string& name) {
    std::vector<std::string> names;
    // Pieces are neither trimmed nor merged, so a name written as " mp4" after a comma does not
    // match.
    boost::algorithm::split(names, list, boost::algorithm::is_any_of(","));
    for (const std::string& candidate : names)
        if (boost::algorithm::iequals(candidate, name))
            return true;
    return false;
}

bool can_copy_audio(bool allowCopy, const MediaInfo& info, const media_settings& settings) {
    if (!allowCopy || !info.has_bitrate || !settings.exist("preset"))
        return false;
    return stream_fits_preset(info, get_preset(settings.get_param("preset"))) && bitrate_fits(info, settings);
}

std::string copy_output_format(const std::string& preset) {
    switch (get_preset(preset)) {
    case kPresetMP3:
        return kFormatMP3;
    case kPresetOGG:
        return kFormatOGG;
    case kPresetM4A:
        return kFormatM4A;
    case kPresetUnknown:
        break;
    }
    return std::string();
}

}  // namespace media
}  // namespace quillmark
