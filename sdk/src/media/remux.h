#pragma once
// Stream copy jobs: a new media file made from the compressed packets of
// existing ones, without decoding them. Every job logs its start and end to the
// process log and reports its end exactly once, as Finished, Cancelled or
// Failed, on the thread that ran the copy; a copy reports no progress.

#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "core/controller.h"
#include "core/media_settings.h"
#include "media/video_data.h"

namespace quillmark {

class thread_pool;

namespace media {
namespace remux {

enum State {
    Progress = 0,
    Finished = 1,
    Cancelled = 2,
    Paused = 3,
    Resumed = 4,
    Failed = 5,
    Reserved = 6,
};

typedef boost::function<void(State, double)> StateCallback;

struct SubtitleDescription {
    std::string path;
    // The output stream's "language" tag; empty gives "und".
    std::string language;
};

// The asynchronous entries queue the copy on the remux pool and return at
// once. An output is opened as a local file only; the library never deletes
// it, whatever the result.
boost::shared_ptr<Controller> convert(const std::string& video_path, const std::string& audio_path,
                                      const std::string& output_path, StateCallback callback,
                                      media_settings_ptr settings);
// Subtitles are re-encoded for "mp4" and "matroska" outputs and ignored for
// any other; they take their frame size from the video input.
boost::shared_ptr<Controller> convert(const std::string& video_path, const std::string& audio_path,
                                      const std::vector<SubtitleDescription>& subtitles,
                                      const std::string& output_path, media_settings_ptr settings,
                                      StateCallback callback, bool allow_no_audio);
// Copies the best audio stream of `input_path`. The picture is accepted and
// ignored: a copied file never gets a cover.
boost::shared_ptr<Controller> convert_audio(const std::string& input_path, const std::string& output_path,
                                            StateCallback callback, media_settings_ptr settings,
                                            video_data_ptr picture);
// As convert_audio, on the calling thread; returns once the end has been
// reported. `controller` may be null (never cancelled); its working mark is
// left to the caller.
void convert_audio_sync(boost::shared_ptr<Controller::Impl> controller, const std::string& input_path,
                        const std::string& output_path, StateCallback callback, media_settings_ptr settings,
                        video_data_ptr picture);

}  // namespace remux

struct remux_input_files {
    std::string video_path;  // empty: no video
    std::string audio_path;  // empty: no audio
    std::vector<remux::SubtitleDescription> subtitles;
    // When the audio input has no usable audio stream: go on without audio
    // instead of failing.
    bool allow_no_audio = false;
};

namespace details {

void DoStateNotify(const remux::StateCallback& callback, remux::State state, double value);

// "<audio: IN; output: OUT; >"
std::string getRemuxInfoString(const std::string& input, const std::string& output);
// "<video: V; audio: A; subtitle: S; ...output: OUT; >"
std::string getRemuxInfoString(const remux_input_files& files, const std::string& output);

// The copy itself, on the calling thread. Reads "output-format" ("mp4" when
// absent or empty) and every "metadata:<tag>" setting. Returns Finished,
// Cancelled or Failed and never calls `callback`; throws errors::failure when
// an input cannot be opened or probed.
remux::State do_remux(boost::shared_ptr<Controller::Impl> controller, const remux_input_files& files,
                      const std::string& output, remux::StateCallback callback, media_settings_ptr settings,
                      video_data_ptr picture);

// Runs do_remux and reports its result; an exception passes through unreported.
void do_remux_wrapper(boost::shared_ptr<Controller::Impl> controller, const remux_input_files& files,
                      const std::string& output, remux::StateCallback callback, media_settings_ptr settings,
                      video_data_ptr picture);

// One asynchronous job on a pool thread: logs, marks the controller working,
// copies, reports exactly once. Lets no exception out.
void remux_work(boost::shared_ptr<Controller::Impl> controller, remux_input_files files, std::string output,
                remux::StateCallback callback, media_settings_ptr settings, video_data_ptr picture);
void remux_work(boost::shared_ptr<Controller::Impl> controller, remux_input_files files, std::string output,
                remux::StateCallback callback, media_settings_ptr settings);

// The same job on the calling thread, without marking the controller.
void remux(boost::shared_ptr<Controller::Impl> controller, const remux_input_files& files,
           const std::string& output, remux::StateCallback callback, media_settings_ptr settings,
           video_data_ptr picture);

// max(1, hardware threads - 1) workers, made on first use, alive until exit.
thread_pool& getThreadPool();

}  // namespace details
}  // namespace media
}  // namespace quillmark
