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
#include <condition_variable>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/core/null_deleter.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/make_shared.hpp>

#include "core/controller.h"
#include "core/dt_log.h"
#include "core/media_settings.h"
#include "media/video_to_audio.h"

using quillmark::Controller;
using quillmark::media_settings;
using quillmark::media::video_to_audio;

namespace {

// Both logs go to standard error, so that standard output carries the reports only.
void log_to_standard_error() {
    namespace sinks = boost::log::sinks;
    const auto backend = boost::make_shared<sinks::text_ostream_backend>();
    backend->add_stream(boost::shared_ptr<std::ostream>(&std::cerr, boost::null_deleter()));
    backend->auto_flush(true);
    boost::log::core::get()->add_sink(
        boost::make_shared<sinks::synchronous_sink<sinks::text_ostream_backend>>(backend));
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

// Prints the reports as they come, from the conversion's thread, and lets the
// main thread wait for the end.
class Reports {
public:
    video_to_audio::StateCallback callback() {
        return [this](video_to_audio::State state, double value) {
            std::lock_guard<std::mutex> lock(mutex_);
            std::cout << static_cast<int>(state) << ' ' << value << std::endl;
            if (state == video_to_audio::Finished || state == video_to_audio::Cancelled ||
                state == video_to_audio::Failed) {
                end_ = state;
                ended_ = true;
                changed_.notify_all();
            }
        };
    }

    video_to_audio::State wait_for_end() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return ended_; });
        return end_;
    }

    // Sleeps until `deadline`; false when the job ended first.
    bool sleep_until(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock<std::mutex> lock(mutex_);
        return !changed_.wait_until(lock, deadline, [this] { return ended_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
    video_to_audio::State end_ = video_to_audio::Failed;
};

int exit_code(video_to_audio::State state) {
    switch (state) {
    case video_to_audio::Finished:
        return 0;
    case video_to_audio::Cancelled:
        return 2;
    default:
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options))
        return usage();

    log_to_standard_error();

    const quillmark::media_settings_ptr settings = media_settings::create("preset", options.preset);
    if (options.same_bitrate)
        settings->set_param("same-audio-bitrate", "1");
    else if (!options.bitrate.empty())
        settings->set_param("audio-bitrate", options.bitrate);
    settings->set_param("embed-cover", options.cover ? "1" : "0");

    Reports reports;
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
    return exit_code(end);
}
