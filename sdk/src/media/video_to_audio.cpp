/*
 * Runs video-to-audio conversion jobs on a thread pool. convert posts a closure holding copies of
 * its arguments and returns the Controller at once. On the worker, selectMethodAndConvert probes
 * the input and chooses either a stream copy through remux or a transcode through convert_impl.
 * Every report passes through job_notify, whose shared end flag lets exactly one final state reach
 * the callback, and working_mark keeps the Controller marked working until that report has been
 * made. createThumbnail and normalize_bitrate are separate helpers for covers and bit rates.
 */
#include "media/video_to_audio.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>
#include <boost/log/core/core.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/thread.hpp>

#include "core/log2.h"
#include "core/thread_pool.h"
#include "media/audio_transcoder.h"
#include "media/buffer_input_stream.h"
#include "media/conversion_preset.h"
#include "media/copy_rule.h"
#include "media/media_file.h"
#include "media/media_probe.h"
#include "media/remux.h"

namespace quillmark {
namespace media {

namespace {

const auto info_level = boost::log::trivial::info;
const auto warning_level = boost::log::trivial::warning;
// Zero when the count is unknown; the pool size below treats that like a single core.
const unsigned kCores = boost::thread::hardware_concurrency();
const int kThumbnailWidth = 320;
// Used by normalize_bitrate for sources other than FLAC and Nellymoser that have no positive rate.
const int kDefaultBitrate = 128000;

// Calls the caller's callback when there is one.
class safe_state_notify {
public:
    explicit safe_state_notify(video_to_audio::StateCallback callback) : callback_(std::move(callback)) {}

    // An empty callback is skipped, so every later stage can report without checking for one.
    void operator()(video_to_audio::State state, double value) const {
        if (callback_)
            callback_(state, value);
    }

private:
    video_to_audio::StateCallback callback_;
};

// The stream copy's reports in this driver's states.
class RemuxNotifyAdapter {
public:
    explicit RemuxNotifyAdapter(video_to_audio::StateCallback callback) : callback_(std::move(callback)) {}

    void operator()(remux::State state, double value) const {
        if (!callback_)
            return;
        switch (state) {
        case remux::Progress:
            callback_(video_to_audio::Progress, value);
            break;
        case remux::Finished:
            callback_(video_to_audio::Finished, value);
            break;
        case remux::Cancelled:
            callback_(video_to_audio::Cancelled, value);
            break;
        case remux::Paused:
            callback_(video_to_audio::Paused, value);
            break;
        case remux::Resumed:
            callback_(video_to_audio::Resumed, value);
            break;
        case remux::Failed:
        // Reserved has no counterpart among this driver's states and is reported as a failure.
        case remux::Reserved:
            callback_(video_to_audio::Failed, value);
            break;
        }
    }

private:
    video_to_audio::StateCallback callback_;
};

// The three states that end a job; job_notify lets only the first of them through.
bool is_final(video_to_audio::State state) {
    return state == video_to_audio::Finished || state == video_to_audio::Cancelled ||
           state == video_to_audio::Failed;
}

// The job's callback: lets one final report through and nothing after it.
// A final report that throws has still been made: the failure is logged and
// the caller is not called again. Copies share the record of the end.
class job_notify {
public:
    job_notify(safe_state_notify notify, std::string context)
        : notify_(std::move(notify)), context_(std::move(context)), ended_(std::make_shared<bool>(false)) {}

    void operator()(video_to_audio::State state, double value) const {
        // Once the job has ended, every report, final or not, is dropped.
        if (*ended_)
            return;
        if (!is_final(state)) {
            // A throwing non-final report is not caught here; the exception leaves through the
            // caller.
            notify_(state, value);
            return;
        }
        *ended_ = true;
        try {
            notify_(state, value);
        } catch (...) {
            try {
                Log2::write_impl(warning_level, boost::format("Cannot report the end of %1%. Error: %2%") %
                                                    context_ % boost::current_exception_diagnostic_information(true));
            } catch (...) {
            }
        }
    }

    bool ended() const { return *ended_; }

private:
    safe_state_notify notify_;
    std::string context_;
    // Shared, so the copy wrapped in RemuxNotifyAdapter marks the end for report too: a Finished
    // from the copy makes report.ended() true and suppresses the fallback.
    std::shared_ptr<bool> ended_;
};

// Marks the job working while it lives, so that the Controller's waits return
// only after the final report.
class working_mark {
public:
    // start_work here and end_work in the destructor bracket the job's whole run.
    explicit working_mark(boost::shared_ptr<Controller::Impl> control) : control_(std::move(control)) {
        control_->start_work();
    }
    ~working_mark() { control_->end_work(); }
    working_mark(const working_mark&) = delete;
    working_mark& operator=(const working_mark&) = delete;

private:
    boost::shared_ptr<Controller::Impl> control_;
};

void log_failure(const std::string& context) {
    try {
        Log2::write_impl(warning_level, boost::format("Cannot convert %1%. Error: %2%") % context %
                                            boost::current_exception_diagnostic_information(true));
    } catch (...) {
    }
}

void selectMethodAndConvert(const boost::shared_ptr<Controller::Impl>& control, const std::string& input,
                            const std::string& output, const safe_state_notify& notify,
                            const media_settings_ptr& settings, bool allowCopy, const video_data_ptr& picture) {
    // Declared first so that it is destroyed last, after the fallback Failed report below has been
    // made.
    const working_mark working(control);
    const std::string context = conversion_context_text(input, output);
    const job_notify report(notify, context);
    try {
        MediaInfo info;
        // When probing throws, info stays default-constructed, and can_copy_audio then decides on
        // that.
        try {
            probe_media(input, info);
        } catch (...) {
            // An input that cannot be probed is transcoded, and the transcoder says why it fails.
        }

        Log2::write_impl(info_level, boost::format("Converting video to audio: '%1%' -> '%2%") % input % output);

        if (can_copy_audio(allowCopy, info, *settings)) {
            // A copied file has no cover: the copy ignores the picture and "embed-cover".
            const media_settings_ptr copy_settings = media_settings::create(settings);
            copy_settings->set_param("output-format", copy_output_format(settings->get_param("preset")));
            remux::convert_audio_sync(control, input, output, RemuxNotifyAdapter(report), copy_settings, picture);
        } else {
            const video_to_audio::State state = convert_impl(control, info, input, output, report, settings, picture);
            // The value follows the states' rule: Finished gets 1.0 and any other state returned
            // here gets 0.0.
            report(state, state == video_to_audio::Finished ? 1.0 : 0.0);
        }
    } catch (...) {
        // Only logged here; the report of the end comes below.
        log_failure(context);
    }
    // The caller waits for an end, whatever happened above.
    if (!report.ended())
        report(video_to_audio::Failed, 0.0);
}

boost::shared_ptr<Controller> post_job(thread_pool& pool, std::string input, std::string output,
                                       video_to_audio::StateCallback callback, media_settings_ptr settings,
                                       bool allowCopy, video_data_ptr picture) {
    // Shared by the job closure and the Controller returned to the caller.
    const boost::shared_ptr<Controller::Impl> control = Controller::Impl::create();
    const safe_state_notify notify(std::move(callback));
    // The job's own copy: the caller's set is never written.
    const media_settings_ptr own_settings = media_settings::create(settings);
    // Everything is captured by value or moved in, so the job holds no reference to the caller's
    // arguments or stack.
    pool.post([control, input = std::move(input), output = std::move(output), notify, own_settings, allowCopy,
               picture = std::move(picture)]() {
        selectMethodAndConvert(control, input, output, notify, own_settings, allowCopy, picture);
    });
    return Controller::create(control);
}

}  // namespace

boost::shared_ptr<Controller> video_to_audio::convert(std::string input, std::string output, StateCallback callback,
                                                      media_settings_ptr settings, bool allowCopy,
                                                      video_data_ptr picture) {
    // Jobs log until they leave: the logging core, made first, is destroyed at
    // exit only after the pool has joined its workers.
    static const boost::shared_ptr<boost::log::core> logging_core = boost::log::core::get();
    // An empty error handler is passed. For the worker count, 8 hardware threads give 7 workers,
    // while 1, or an unknown 0, gives 1.
    static thread_pool threadPool(kCores > 1 ? kCores - 1 : 1, boost::function<void(boost::exception_ptr)>());
    return post_job(threadPool, std::move(input), std::move(output), std::move(callback), std::move(settings),
                    allowCopy, std::move(picture));
}

boost::shared_ptr<Controller> video_to_audio::convert(thread_pool& pool, std::string input, std::string output,
                                                      StateCallback callback, media_settings_ptr settings,
                                                      bool allowCopy, video_data_ptr picture) {
    return post_job(pool, std::move(input), std::move(output), std::move(callback), std::move(settings), allowCopy,
                    std::move(picture));
}

video_data_ptr video_to_audio::createThumbnail(const std::vector<unsigned char>& picture) {
    const InputStreamPtr stream = boost::make_shared<BufferInputStream>(picture);
    // The empty name lets FFmpeg probe the bytes; it is tried again last.
    const char* const formats[] = {"", "mjpeg", "png_pipe", ""};
    media_handle_ptr handle;
    for (const char* format : formats) {
        // Rewound before each try, since a failed open may have read past the start.
        stream->seek(0, SEEK_SET);
        try {
            // A throwing open counts like a null handle: the next format is tried.
            handle = media_file::open(stream, format);
        } catch (...) {
        }
        if (handle)
            break;
    }
    if (!handle)
        return video_data_ptr();
    // A picture that opens but does not decode also yields null.
    try {
        return media_file::receive_thumbnail(handle, -1, DT_PIX_FMT_YUVJ420P, kThumbnailWidth, 0);
    } catch (...) {
        return video_data_ptr();
    }
}

int normalize_bitrate(int bitrate, dt_codec_id_t codec) {
    // Positive rates are capped: 500000 becomes kMaxAudioBitrate, while 96000 stays as it is.
    if (bitrate > 0)
        return std::min(bitrate, kMaxAudioBitrate);
    // With no positive rate, FLAC and Nellymoser get the cap; 0 for any other codec gives 128000.
    if (codec == DT_CODEC_ID_FLAC || codec == DT_CODEC_ID_NELLYMOSER)
        return kMaxAudioBitrate;
    return kDefaultBitrate;
}

}  // namespace media
}  // namespace quillmark
