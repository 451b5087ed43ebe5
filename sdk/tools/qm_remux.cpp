// qm_remux --video V --audio A [--sub FILE:LANG]... --format NAME [--allow-no-audio] OUT
//
// Runs one stream copy job on the remux pool and waits for its end: the video
// stream of V, the audio stream of A and every subtitle file re-encoded for
// the container NAME ("mp4" or "matroska" take subtitles). LANG, after the
// last colon, is the subtitle's language tag. Prints every report as
// "<state number> <value>"; exits with 0 after Finished, 1 after Failed, 2
// after Cancelled, 64 on a usage error.

#include <iostream>
#include <string>
#include <vector>

#include "core/media_settings.h"
#include "media/remux.h"
#include "tool_support.h"

namespace remux = quillmark::media::remux;

namespace {

int usage() {
    std::cerr << "usage: qm_remux --video V --audio A [--sub FILE:LANG]... --format NAME [--allow-no-audio]"
                 " OUT\n";
    return 64;
}

// "FILE:LANG" split at the last colon; a colon inside the folder part is
// part of the file name.
remux::SubtitleDescription subtitle_from(const std::string& text) {
    remux::SubtitleDescription description;
    description.path = text;
    const std::string::size_type colon = text.rfind(':');
    if (colon != std::string::npos && text.find('/', colon) == std::string::npos) {
        description.path = text.substr(0, colon);
        description.language = text.substr(colon + 1);
    }
    return description;
}

}  // namespace

int main(int argc, char** argv) {
    std::string video;
    std::string audio;
    std::string format;
    std::string output;
    bool allow_no_audio = false;
    std::vector<remux::SubtitleDescription> subtitles;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool has_value = i + 1 < argc;
        if (argument == "--video" && has_value)
            video = argv[++i];
        else if (argument == "--audio" && has_value)
            audio = argv[++i];
        else if (argument == "--format" && has_value)
            format = argv[++i];
        else if (argument == "--sub" && has_value)
            subtitles.push_back(subtitle_from(argv[++i]));
        else if (argument == "--allow-no-audio")
            allow_no_audio = true;
        else if (argument.compare(0, 2, "--") == 0 || !output.empty())
            return usage();
        else
            output = argument;
    }
    if (output.empty() || format.empty())
        return usage();

    qmtool::log_to_standard_error();

    qmtool::Reports<remux::State> reports;
    remux::convert(video, audio, subtitles, output, quillmark::media_settings::create("output-format", format),
                   reports.callback(), allow_no_audio);
    return qmtool::exit_code(reports.wait_for_end());
}
