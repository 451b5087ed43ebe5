#pragma once
// Free FFmpeg options carried by a parameter set. A parameter named
//     "ffmpeg/" + prefix + "/" + option + "[" + type + "]"
// sets the FFmpeg option on an object (a codec context for prefix "video", an
// output format context for "muxer"). The type says how the value is read:
// "string"/"str" as text, "int"/"integer" as a signed 64-bit integer,
// "float"/"double" as a double; any other type is logged and ignored.

#include <string>

#include "core/media_settings.h"

struct AVClass;
struct AVDictionary;

namespace quillmark {
namespace media {

// True when `key` has the name form for `prefix`; then `name` and `type`
// receive the option name and its (possibly empty) type. Otherwise false, and
// the outputs are untouched. `prefix` must hold no regular-expression syntax.
bool parse_ffmpeg_video_opt(const std::string& key, const std::string& prefix, std::string& name,
                            std::string& type);

// Sets every parameter of `settings` whose name parses for `prefix` on `obj`,
// an FFmpeg object whose first field points to its AVClass; the object's
// children (a codec's or a muxer's private options) are searched too. Each
// option is logged; one that FFmpeg refuses is logged as an error and
// otherwise skipped. A value that is not a number for a numeric type throws
// boost::bad_lexical_cast, leaving the earlier options set.
void apply_ffmpeg_params(void* obj, const std::string& prefix, media_settings_ptr settings);

// Adds every parameter whose name parses for `prefix` to `*dict` as
// option = value, whatever its type. The caller frees the dictionary.
void create_ffmpeg_dict(AVDictionary** dict, const std::string& prefix, media_settings_ptr settings);

// Prints the options of `cls` and of its child classes, depth first, through
// FFmpeg's log.
void show_help_children__(const AVClass* cls, int flags);

}  // namespace media
}  // namespace quillmark
