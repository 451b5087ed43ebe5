// qm_convert INPUT OUTPUT [--preset mp3|m4a|ogg] [--bitrate BPS | --same-bitrate]
//            [--no-copy] [--cover] [--pause-at MS] [--resume-at MS|paused]
//            [--cancel-at MS|paused]
//
// Converts the sound of INPUT into OUTPUT through the video-to-audio
// conversion, with the parameters the application writes: "preset" (mp3 when
// not given; any other text is passed on as it is), "audio-bitrate" BPS or
// "same-audio-bitrate" 1, and "embed-cover" 1 with --cover, else 0. The audio
// stream may be copied unless --no-copy is given. --pause-at, --resume-at and
// --cancel-at steer the job that many milliseconds after the start; steps at 0
// are taken as soon as the job is queued. --resume-at paused and --cancel-at
// paused act once the job has reported Paused (after the timed steps), so a test
// can steer a job by what it reports, whatever the machine's speed.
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
#include "media/quillmark_initialize.h"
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
                 "                  [--no-copy] [--cover] [--pause-at MS] [--resume-at MS|paused]\n"
                 "                  [--cancel-at MS|paused]\n";
    return 64;
}

bool parse_ms(const std::string& text, long long& ms) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12)
        return false;
    ms = std::stoll(text);
    return true;
}

// A request to the job, due at a time after the start or once the job has paused.
struct Step {
    bool after_paused;
    long long ms;
    std::function<void(Controller&)> act;
};

// "paused", or a time in milliseconds.
bool parse_trigger(const std::string& text, bool& after_paused, long long& ms) {
    after_paused = text == "paused";
    ms = 0;
    return after_paused || parse_ms(text, ms);
}

struct Options {
    std::string input;
    std::string output;
    std::string preset = "mp3";
    std::string bitrate;
    bool same_bitrate = false;
    bool allow_copy = true;
    bool cover = false;
    std::vector<Step> steps;
};

bool parse(int argc, char** argv, Options& options) {
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool has_value = i + 1 < argc;
        long long ms = 0;
        bool after_paused = false;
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
            options.steps.push_back(Step{false, ms, [](Controller& controller) { controller.pause(); }});
            ++i;
        } else if (argument == "--resume-at" && has_value && parse_trigger(argv[i + 1], after_paused, ms)) {
            options.steps.push_back(Step{after_paused, ms, [](Controller& controller) { controller.resume(); }});
            ++i;
        } else if (argument == "--cancel-at" && has_value && parse_trigger(argv[i + 1], after_paused, ms)) {
            options.steps.push_back(Step{after_paused, ms, [](Controller& controller) { controller.cancel(); }});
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
    std::stable_sort(options.steps.begin(), options.steps.end(), [](const Step& a, const Step& b) {
        return std::make_pair(a.after_paused, a.ms) < std::make_pair(b.after_paused, b.ms);
    });
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does, so that the tool measures its conversions.
    quillmark::quillmark_initialize();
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

    auto next = options.steps.cbegin();
    for (; next != options.steps.cend() && !next->after_paused && next->ms == 0; ++next)
        next->act(*controller);
    std::thread steering([&] {
        for (auto step = next; step != options.steps.cend(); ++step) {
            const bool due = step->after_paused ? reports.wait_for_paused()
                                                : reports.sleep_until(started + std::chrono::milliseconds(step->ms));
            if (!due)
                return;
            step->act(*controller);
        }
    });
    const video_to_audio::State end = reports.wait_for_end();
    steering.join();
    // The job leaves its worker just after its last report.
    controller->wait();
    return qmtool::exit_code(end);
}
