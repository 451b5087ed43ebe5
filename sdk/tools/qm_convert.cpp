// qm_convert INPUT OUTPUT [--preset mp3|m4a|ogg] [--bitrate BPS | --same-bitrate]
//            [--no-copy] [--cover] [--pause-at MS --resume-at MS] [--cancel-at MS]
//
// Converts the sound of INPUT into OUTPUT through the video-to-audio
// conversion, with the parameters the application writes: "preset" (mp3 when
// not given; any other text is passed on as it is), "audio-bitrate" BPS or
// "same-audio-bitrate" 1, and "embed-cover" 1 with --cover, else 0. The audio
// stream may be copied unless --no-copy is given. --pause-at, --resume-at and
// --cancel-at steer the job that many milliseconds after the start.
//
// Prints every report as "<state number> <value>" (0 Progress, 1 Finished,
// 2 Cancelled, 3 Paused, 4 Resumed, 5 Failed); log lines go to standard
// error. Exits with 0 after Finished, 1 after Failed, 2 after Cancelled, 64 on
// a usage error.

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/controller.h"
#include "core/dt_log.h"
#include "core/media_settings.h"
#include "media/video_to_audio.h"
#include "tool_support.h"

using quillmark::Controller;
using quillmark::media_settings;
using quillmark::media::video_to_audio;

namespace {

// Both logs go to standard error, so that standard output carries the reports only.
void all_logs_to_standard_error() {
    qmtool::log_to_standard_error();
    quillmark::dt_log_error.reset(&std::cerr);
    quillmark::dt_log_warning.reset(&std::cerr);
    quillmark::dt_log_info.reset(&std::cerr);
}

int usage() {
    std::cerr << "usage: qm_convert INPUT OUTPUT [--preset mp3|m4a|ogg] [--bitrate BPS | --same-bitrate]\n"
                 "                  [--no-copy] [--cover] [--pause-at MS --resume-at MS] [--cancel-at MS]\n";
    return 64;
}

bool parse_ms(const std::string& text, long long& ms) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12)
        return false;
    ms = std::stoll(text);
    return true;
}

struct Options {
    std::string input;
    std::string output;
    std::string preset = "mp3";
    std::string bitrate;
    bool same_bitrate = false;
    bool allow_copy = true;
    bool cover = false;
    std::vector<std::pair<long long, std::function<void(Controller&)>>> actions;
};

bool parse(int argc, char** argv, Options& options) {
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool has_value = i + 1 < argc;
        long long ms = 0;
        if (argument == "--preset" && has_value) {
            options.preset = argv[++i];
        } else if (argument == "--bitrate" && has_value) {
            options.bitrate = argv[++i];
        } else if (argument == "--same-bitrate") {
            options.same_bitrate = true;
        } else if (argument == "--no-copy") {
            options.allow_copy = false;
        } else if (argument == "--cover") {
            options.cover = true;
        } else if (argument == "--pause-at" && has_value && parse_ms(argv[i + 1], ms)) {
            options.actions.emplace_back(ms, [](Controller& controller) { controller.pause(); });
            ++i;
        } else if (argument == "--resume-at" && has_value && parse_ms(argv[i + 1], ms)) {
            options.actions.emplace_back(ms, [](Controller& controller) { controller.resume(); });
            ++i;
        } else if (argument == "--cancel-at" && has_value && parse_ms(argv[i + 1], ms)) {
            options.actions.emplace_back(ms, [](Controller& controller) { controller.cancel(); });
            ++i;
        } else if (argument.compare(0, 2, "--") == 0) {
            return false;
        } else {
            paths.push_back(argument);
        }
    }
    if (paths.size() != 2 || (options.same_bitrate && !options.bitrate.empty()))
        return false;
    options.input = paths[0];
    options.output = paths[1];
    std::stable_sort(options.actions.begin(), options.actions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options))
        return usage();

    all_logs_to_standard_error();

    const quillmark::media_settings_ptr settings = media_settings::create("preset", options.preset);
    if (options.same_bitrate)
        settings->set_param("same-audio-bitrate", "1");
    else if (!options.bitrate.empty())
        settings->set_param("audio-bitrate", options.bitrate);
    settings->set_param("embed-cover", options.cover ? "1" : "0");

    qmtool::Reports<video_to_audio::State> reports;
    const auto started = std::chrono::steady_clock::now();
    const boost::shared_ptr<Controller> controller = video_to_audio::convert(
        options.input, options.output, reports.callback(), settings, options.allow_copy, nullptr);

    std::thread timer([&] {
        for (const auto& action : options.actions) {
            if (!reports.sleep_until(started + std::chrono::milliseconds(action.first)))
                return;
            action.second(*controller);
        }
    });
    const video_to_audio::State end = reports.wait_for_end();
    timer.join();
    // The job leaves its worker just after its last report.
    controller->wait();
    return qmtool::exit_code(end);
}
