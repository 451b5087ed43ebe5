// qm_remux --video V --audio A [--sub FILE:LANG]... --format NAME [--allow-no-audio] OUT
//
// Runs one stream copy job on the remux pool and waits for its end: the video
// stream of V, the audio stream of A and every subtitle file re-encoded for
// the container NAME ("mp4" or "matroska" take subtitles). LANG, after the
// last colon, is the subtitle's language tag. Prints every report as
// "<state number> <value>"; exits with 0 after Finished, 1 after Failed, 2
// after Cancelled, 64 on a usage error.

#include <condition_variable>
#include <iostream>
#include <mutex>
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
    std::cerr << "usage: qm_remux --video V --audio A [--sub FILE:LANG]... --format NAME [--allow-no-audio]"
                 " OUT\n";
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

bool is_end(remux::State state) {
    return state == remux::Finished || state == remux::Cancelled || state == remux::Failed;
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

    log_to_standard_error();

    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    remux::State last = remux::Failed;
    const auto report = [&](remux::State state, double value) {
        std::lock_guard<std::mutex> lock(mutex);
        std::cout << static_cast<int>(state) << ' ' << value << std::endl;
        last = state;
        if (is_end(state)) {
            done = true;
            ended.notify_all();
        }
    };
    remux::convert(video, audio, subtitles, output,
                                           quillmark::media_settings::create("output-format", format), report,
                                           allow_no_audio);
    {
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait(lock, [&done] { return done; });
    }

    return exit_code(last);
}
