/*
 * Exposes an FFmpeg format context through the file_info_general interface. Each getter is
 * forwarded to the context's current fields, and the context is neither copied nor owned. set
 * swaps in a new impl for another context.
 */
#include "ffmpeg/ff_file_info_general.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include "ffmpeg/initialize_ffmpeg.h"

namespace quillmark {
namespace media {

namespace {

InitializeFFMPEG initializeFFMPEGForFileInfoGeneral;

class ff_file_info_general_impl : public file_info_general::Impl {
public:
    // Stores the pointer only; the context is neither copied nor freed here.
    explicit ff_file_info_general_impl(AVFormatContext* context) : context_(context) {}

    std::string get_file_name() const override { return context_->url ? context_->url : ""; }
    unsigned int get_streams_count() const override { return context_->nb_streams; }
    unsigned int get_chapters_count() const override { return context_->nb_chapters; }
    unsigned int get_programs_count() const override { return context_->nb_programs; }
    std::string get_format_name() const override {
        // A missing input format or a missing name gives an empty string.
        return context_->iformat && context_->iformat->name ? context_->iformat->name : "";
    }
    std::string get_format_long_name() const override {
        return context_->iformat && context_->iformat->long_name ? context_->iformat->long_name : "";
    }
    // FFmpeg reports start time and duration in AV_TIME_BASE units, which is why get_time_base
    // returns 1/AV_TIME_BASE.
    int64_t get_start_time() const override { return context_->start_time; }
    int64_t get_duration() const override { return context_->duration; }
    // Never measured: callers take sizes from the file system.
    int64_t get_file_size() const override { return 0; }
    // The 64-bit bit rate is narrowed to int.
    int get_bit_rate() const override { return static_cast<int>(context_->bit_rate); }
    // Metadata is never read from the context, so the result is always empty.
    file_info_general::metadata_t get_metadata() const override { return {}; }
    dt_rational_t get_time_base() const override { return dt_rational_t{1, AV_TIME_BASE}; }

private:
    AVFormatContext* context_;
};

}  // namespace

ff_file_info_general::ff_file_info_general(AVFormatContext* context)
    : file_info_general(new ff_file_info_general_impl(context)) {}

ff_file_info_general::~ff_file_info_general() = default;

void ff_file_info_general::set(AVFormatContext* context) {
    reset(new ff_file_info_general_impl(context));
}

}  // namespace media
}  // namespace quillmark
