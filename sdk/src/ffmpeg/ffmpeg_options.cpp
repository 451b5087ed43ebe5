/*
 * Turns settings whose keys look like "ffmpeg/<prefix>/<name>[<type>]" into FFmpeg options.
 * Matching is done by parse_ffmpeg_video_opt. apply_ffmpeg_params sets each matching key on an
 * AVOptions object with the setter for its type. create_ffmpeg_dict puts each matching key into an
 * AVDictionary as a string, whatever its type. show_help_children__ prints a class's options and
 * then those of its child classes, recursively.
 */
#include "ffmpeg/ffmpeg_options.h"

#include <cstdint>
#include <cstdio>

#include <boost/lexical_cast.hpp>
#include <boost/regex.hpp>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

#include "core/dt_log.h"
#include "ffmpeg/initialize_ffmpeg.h"

namespace quillmark {
namespace media {

namespace {

InitializeFFMPEG initializeFFMPEGForOptions;

std::string ff_error_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

bool parse_ffmpeg_video_opt(const std::string& key, const std::string& prefix, std::string& name,
                            std::string& type) {
    // The whole key must match and the brackets may be empty: with prefix "video",
    // "ffmpeg/video/crf[int]" gives name "crf" and type "int", while "ffmpeg/video/crf[]" gives an
    // empty type.
    const boost::regex form("ffmpeg\\/" + prefix + "\\/([a-zA-Z0-9_:-]+)\\[([_a-zA-Z0-9_:-]*)\\]");
    boost::smatch match;
    if (!boost::regex_match(key, match, form))
        return false;
    name = match[1].str();
    type = match[2].str();
    return true;
}

void apply_ffmpeg_params(void* obj, const std::string& prefix, media_settings_ptr settings) {
    if (!settings)
        return;
    for (const auto& parameter : *settings) {
        std::string name, type;
        if (!parse_ffmpeg_video_opt(parameter.first, prefix, name, type))
            continue;
        const std::string& value = parameter.second;
        dt_log_record(dt_log_info) << "[ffmpeg video encoder] : set param \"" << name << "\" : \"" << value << "\"";

        int result = 0;
        if (type == "string" || type == "str") {
            // AV_OPT_SEARCH_CHILDREN also looks the name up in the object's child objects, not
            // only in the object itself.
            result = av_opt_set(obj, name.c_str(), value.c_str(), AV_OPT_SEARCH_CHILDREN);
        } else if (type == "int" || type == "integer") {
            // A malformed number makes lexical_cast throw out of the loop, so later parameters are
            // not applied.
            result = av_opt_set_int(obj, name.c_str(), boost::lexical_cast<int64_t>(value), AV_OPT_SEARCH_CHILDREN);
        } else if (type == "float" || type == "double") {
            result = av_opt_set_double(obj, name.c_str(), boost::lexical_cast<double>(value), AV_OPT_SEARCH_CHILDREN);
        } else {
            // An empty or unlisted type is logged and skipped rather than guessed.
            dt_log_record(dt_log_error) << "[apply_ffmpeg_params] unknown type \"" << type << "\" of option \""
                                        << name << "\"";
            continue;
        }
        // An unknown option or a value out of range leaves the object as it was.
        if (result < 0)
            dt_log_record(dt_log_error) << "[apply_ffmpeg_params] option \"" << name << "\" = \"" << value
                                        << "\" refused (" << result << ": " << ff_error_text(result) << ")";
    }
}

void create_ffmpeg_dict(AVDictionary** dict, const std::string& prefix, media_settings_ptr settings) {
    if (!settings)
        return;
    for (const auto& parameter : *settings) {
        std::string name, type;
        if (parse_ffmpeg_video_opt(parameter.first, prefix, name, type))
            av_dict_set(dict, name.c_str(), parameter.second.c_str(), 0);
    }
}

void show_help_children__(const AVClass* cls, int flags) {
    if (!cls)
        return;
    // av_opt_show2 takes a pointer to something whose first member is an AVClass pointer, so the
    // address of cls serves for the class itself.
    av_opt_show2(&cls, nullptr, flags, 0);
    std::printf("\n");
    void* iterator = nullptr;
    while (const AVClass* child = av_opt_child_class_iterate(cls, &iterator))
        show_help_children__(child, flags);
}

}  // namespace media
}  // namespace quillmark
