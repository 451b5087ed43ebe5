// qm_remux_audio IN OUT --format mp3|ogg|ipod
//
// Copies the audio stream of IN into OUT without decoding it, on this thread,
// as the video-to-audio conversion does when the stream already fits. Prints
// every report as "<state number> <value>"; exits with 0 after Finished, 1
// after Failed, 2 after Cancelled, 64 on a usage error.

#include <iostream>
#include <string>
#include <vector>

#include "core/media_settings.h"
#include "media/remux.h"
#include "tool_support.h"

namespace remux = quillmark::media::remux;

namespace {

int usage() {
    std::cerr << "usage: qm_remux_audio IN OUT --format mp3|ogg|ipod\n";
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    std::string format;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--format" && i + 1 < argc)
            format = argv[++i];
        else if (argument.compare(0, 2, "--") == 0)
            return usage();
        else
            paths.push_back(argument);
    }
    if (paths.size() != 2 || format.empty())
        return usage();

    qmtool::log_to_standard_error();

    remux::State last = remux::Failed;
    const auto report = [&last](remux::State state, double value) {
        qmtool::print_report(state, value);
        last = state;
    };
    remux::convert_audio_sync(nullptr, paths[0], paths[1], report,
                              quillmark::media_settings::create("output-format", format), nullptr);

    return qmtool::exit_code(last);
}
