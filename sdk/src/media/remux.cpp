/*
 * Runs stream copy jobs and reports how each one ends. The public convert entries build a
 * remux_input_files and post remux_work to the shared pool. remux_work, and the synchronous remux
 * and convert_audio_sync, wrap do_remux_wrapper with a start log, an end_line that logs on every
 * exit, and a catch-all that logs and reports Failed. Each layer wraps the callback it gets in a
 * new end_notifier, so the notifiers nest. A report passes through every flag on its way out, and
 * the outermost flag lets only the first one reach the caller.
 */
#include "media/remux.h"

#include <exception>
#include <memory>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>
#include <boost/log/core/core.hpp>
#include <boost/thread/thread.hpp>

#include "core/log2.h"
#include "core/thread_pool.h"

namespace quillmark {
namespace media {

namespace {

const auto info_level = boost::log::trivial::info;
const auto error_level = boost::log::trivial::error;

// Passes the first report of a job on to the caller and drops any later one,
// so that a callback throwing while the end is reported cannot draw a second
// end report from the job's failure handling.
class end_notifier {
public:
    // reported_ is shared, so all copies of one notifier drop reports once any of them has passed
    // one on. This includes the copies handed down as a StateCallback.
    explicit end_notifier(remux::StateCallback callback)
        : callback_(std::move(callback)), reported_(std::make_shared<bool>(false)) {}

    void operator()(remux::State state, double value) const {
        // The flag is set before the callback runs, so a callback that throws still counts as
        // having reported.
        if (*reported_)
            return;
        *reported_ = true;
        details::DoStateNotify(callback_, state, value);
    }

private:
    remux::StateCallback callback_;
    std::shared_ptr<bool> reported_;
};

// Logs "End remux: " when the job leaves its body, however it leaves.
class end_line {
public:
    explicit end_line(const std::string& info) : info_(info) {}
    // Also runs during unwinding, so on failure "End remux" is logged before the catch block logs
    // the error.
    ~end_line() { Log2::write_impl(info_level, "End remux: " + info_); }
    end_line(const end_line&) = delete;
    end_line& operator=(const end_line&) = delete;

private:
    std::string info_;
};

// Brackets the job with start_work and end_work on the controller, on any exit, exception
// included. A null controller is allowed and skipped.
class working_mark {
public:
    explicit working_mark(boost::shared_ptr<Controller::Impl> controller) : controller_(std::move(controller)) {
        if (controller_)
            controller_->start_work();
    }
    ~working_mark() {
        if (controller_)
            controller_->end_work();
    }
    working_mark(const working_mark&) = delete;
    working_mark& operator=(const working_mark&) = delete;

private:
    boost::shared_ptr<Controller::Impl> controller_;
};

// The exception in flight: its message for a standard exception, Boost's
// diagnostic text for anything else.
std::string current_exception_text() {
    // Rethrows the exception in flight in order to sort it. It must be called inside a catch
    // block; with no exception in flight, the bare throw calls std::terminate.
    try {
        throw;
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return boost::current_exception_diagnostic_information(true);
    }
}

void log_exception(const char* pattern, const std::string& info) {
    // The pattern takes the job's info string as %1% and the exception text as %2%.
    Log2::write_impl(error_level, boost::format(pattern) % info % current_exception_text());
}

remux_input_files audio_only(const std::string& input_path) {
    remux_input_files files;
    files.audio_path = input_path;
    return files;
}

boost::shared_ptr<Controller> post_job(remux_input_files files, const std::string& output_path,
                                       remux::StateCallback callback, media_settings_ptr settings,
                                       video_data_ptr picture) {
    // The Controller returned to the caller and the queued job hold the same Impl.
    const boost::shared_ptr<Controller::Impl> controller = Controller::createImpl();
    thread_pool& pool = details::getThreadPool();
    // The lambda copies or moves in everything the job needs, because it runs on a pool thread
    // after this call has returned.
    pool.post([controller, files = std::move(files), output_path, callback = std::move(callback),
               settings = std::move(settings), picture = std::move(picture)]() {
        details::remux_work(controller, files, output_path, callback, settings, picture);
    });
    return Controller::create(controller);
}

}  // namespace

namespace details {

void DoStateNotify(const remux::StateCallback& callback, remux::State state, double value) {
    if (callback)
        callback(state, value);
}

std::string getRemuxInfoString(const std::string& input, const std::string& output) {
    // For input "a.m4a" and output "b.mp4" this gives "<audio: a.m4a; output: b.mp4; >".
    return "<audio: " + input + "; output: " + output + "; >";
}

std::string getRemuxInfoString(const remux_input_files& files, const std::string& output) {
    // Empty paths still appear: no video gives "<video: ; audio: A; ". Each subtitle then adds its
    // own "subtitle: S; " in order.
    std::string text = "<video: " + files.video_path + "; audio: " + files.audio_path + "; ";
    for (const remux::SubtitleDescription& subtitle : files.subtitles)
        text += "subtitle: " + subtitle.path + "; ";
    return text + "output: " + output + "; >";
}

void do_remux_wrapper(boost::shared_ptr<Controller::Impl> controller, const remux_input_files& files,
                      const std::string& output, remux::StateCallback callback, media_settings_ptr settings,
                      video_data_ptr picture) {
    // Whatever state do_remux returns is reported here, with 1.0 only for Finished. An exception
    // skips this report and leaves the report to the caller.
    const end_notifier notify(std::move(callback));
    const remux::State state = do_remux(controller, files, output, notify, settings, picture);
    notify(state, state == remux::Finished ? 1.0 : 0.0);
}

void remux_work(boost::shared_ptr<Controller::Impl> controller, remux_input_files files, std::string output,
                remux::StateCallback callback, media_settings_ptr settings, video_data_ptr picture) {
    const end_notifier notify(std::move(callback));
    const std::string info = getRemuxInfoString(files, output);
    try {
        Log2::write_impl(info_level, "Start remux: " + info);
        // end is made before working, so it is destroyed after it. end_work therefore runs before
        // "End remux" is logged.
        const end_line end(info);
        const working_mark working(controller);
        // On success do_remux_wrapper has already reported. If it threw afterwards, for instance
        // from the callback itself, the Failed report below reaches the shared flag and is
        // dropped.
        do_remux_wrapper(controller, files, output, notify, settings, picture);
    } catch (...) {
        log_exception("Cannot remux: %1%. Exception occurred: %2%", info);
        notify(remux::Failed, 0.0);
    }
}

void remux_work(boost::shared_ptr<Controller::Impl> controller, remux_input_files files, std::string output,
                remux::StateCallback callback, media_settings_ptr settings) {
    remux_work(std::move(controller), std::move(files), std::move(output), std::move(callback), std::move(settings),
               video_data_ptr());
}

void remux(boost::shared_ptr<Controller::Impl> controller, const remux_input_files& files,
           const std::string& output, remux::StateCallback callback, media_settings_ptr settings,
           video_data_ptr picture) {
    const end_notifier notify(std::move(callback));
    const std::string info = getRemuxInfoString(files, output);
    try {
        Log2::write_impl(info_level, "Start remux: " + info);
        const end_line end(info);
        do_remux_wrapper(controller, files, output, notify, settings, picture);
    } catch (...) {
        log_exception("Cannot remux: %1%. Exception occurred: %2%", info);
        notify(remux::Failed, 0.0);
    }
}

thread_pool& getThreadPool() {
    static const unsigned hardware_threads = boost::thread::hardware_concurrency();
    // Jobs log until they leave: the logging core, made first, is destroyed
    // at exit only after the pool has joined its workers.
    static const boost::shared_ptr<boost::log::core> logging_core = boost::log::core::get();
    // 8 hardware threads give 7 workers. A count of 0, which Boost returns when it cannot tell, or
    // a count of 1 gives 1 worker. The pool gets an empty exception handler.
    static thread_pool pool(hardware_threads > 1 ? hardware_threads - 1 : 1,
                            boost::function<void(boost::exception_ptr)>());
    return pool;
}

}  // namespace details

namespace remux {

boost::shared_ptr<Controller> convert(const std::string& video_path, const std::string& audio_path,
                                      const std::string& output_path, StateCallback callback,
                                      media_settings_ptr settings) {
    // The longer overload takes settings before callback. Here it is called with no subtitles and
    // with allow_no_audio false.
    return convert(video_path, audio_path, std::vector<SubtitleDescription>(), output_path, std::move(settings),
                   std::move(callback), false);
}

boost::shared_ptr<Controller> convert(const std::string& video_path, const std::string& audio_path,
                                      const std::vector<SubtitleDescription>& subtitles,
                                      const std::string& output_path, media_settings_ptr settings,
                                      StateCallback callback, bool allow_no_audio) {
    remux_input_files files;
    files.video_path = video_path;
    files.audio_path = audio_path;
    files.subtitles = subtitles;
    files.allow_no_audio = allow_no_audio;
    return post_job(std::move(files), output_path, std::move(callback), std::move(settings), video_data_ptr());
}

boost::shared_ptr<Controller> convert_audio(const std::string& input_path, const std::string& output_path,
                                            StateCallback callback, media_settings_ptr settings,
                                            video_data_ptr picture) {
    return post_job(audio_only(input_path), output_path, std::move(callback), std::move(settings),
                    std::move(picture));
}

void convert_audio_sync(boost::shared_ptr<Controller::Impl> controller, const std::string& input_path,
                        const std::string& output_path, StateCallback callback, media_settings_ptr settings,
                        video_data_ptr picture) {
    // Logs its own start and end, with the short audio info string, around details::remux.
    // details::remux logs again with the longer string, so one synchronous audio job writes two
    // start lines and two end lines.
    const end_notifier notify(std::move(callback));
    const std::string info = details::getRemuxInfoString(input_path, output_path);
    try {
        Log2::write_impl(info_level, "Start remux: " + info);
        const end_line end(info);
        details::remux(controller, audio_only(input_path), output_path, notify, settings, picture);
    } catch (...) {
        log_exception("Cannot convert audio: %1%. Exception occurred: %2%", info);
        notify(Failed, 0.0);
    }
}

}  // namespace remux
}  // namespace media
}  // namespace quillmark
