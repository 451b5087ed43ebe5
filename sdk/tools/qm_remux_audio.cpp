// qm_remux_audio IN OUT --format mp3|ogg|ipod
//
// Copies the audio stream of IN into OUT without decoding it, on this thread,
// as the video-to-audio conversion does when the stream already fits. Prints
// every report as "<state number> <value>"; exits with 0 after Finished, 1
// after Failed, 2 after Cancelled, 64 on a usage error.

#include <iostream>
#include <string>
#include <vector>

#include <boost/core/null_deleter.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/make_shared.hpp>

#include "core/media_settings.h"
#include "media/remux.h"

namespace remux = quillmark::media::remux;

namespace {

// The process log's lines go to standard error, so that standard output
// carries the reports only.
void log_to_standard_error() {
    namespace sinks = boost::log::sinks;
    const auto backend = boost::make_shared<sinks::text_ostream_backend>();
    backend->add_stream(boost::shared_ptr<std::ostream>(&std::cerr, boost::null_deleter()));
    backend->auto_flush(true);
    boost::log::core::get()->add_sink(
        boost::make_shared<sinks::synchronous_sink<sinks::text_ostream_backend>>(backend));
}

int usage() {
    std::cerr << "usage: qm_remux_audio IN OUT --format mp3|ogg|ipod\n";
    return 64;
}

int exit_code(remux::State state) {
    switch (state) {
    case remux::Finished:
        return 0;
    case remux::Cancelled:
        return 2;
    default:
        return 1;
    }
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

    log_to_standard_error();

    remux::State last = remux::Failed;
    const auto report = [&last](remux::State state, double value) {
        std::cout << static_cast<int>(state) << ' ' << value << std::endl;
        last = state;
    };
    remux::convert_audio_sync(nullptr, paths[0], paths[1], report,
                              quillmark::media_settings::create("output-format", format), nullptr);

    return exit_code(last);
}
