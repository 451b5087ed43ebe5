/*
 * Converts audio between two formats with libswresample and queues the result in an audio_buffer
 * of the output format. push_back checks a block against the input format, collects pointers to
 * its planes and passes them to convert. convert sizes a scratch area from libswresample's
 * estimate, converts into it, packs the planes end to end and appends them to the output buffer. A
 * null push_back drains the samples the resampler holds back. The pop and query methods forward to
 * the output buffer, which is where converted samples are read.
 */
#include "ffmpeg/ff_swresample_impl.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <cstring>
#include <vector>

#include "ffmpeg/ff_compat.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "media/audio_data_common.h"

namespace quillmark {
namespace media {

namespace {

InitializeFFMPEG initializeFFMPEGForSwresampleImpl;

// Holds an AVChannelLayout for the duration of a call.
struct scoped_layout {
    AVChannelLayout layout{};
    scoped_layout(int channels, int64_t mask) {
        ffcompat::set_channel_layout(layout, channels, static_cast<uint64_t>(mask));
    }
    // Uninitialises the layout on every path out of make_context, including the throws.
    ~scoped_layout() { av_channel_layout_uninit(&layout); }
};

SwrContextPtr make_context(const audio_format* in, const audio_format* out) {
    scoped_layout in_layout(in->get_channels_count(), in->get_channel_layout());
    scoped_layout out_layout(out->get_channels_count(), out->get_channel_layout());
    SwrContext* raw = nullptr;
    const int made = swr_alloc_set_opts2(
        &raw, &out_layout.layout, static_cast<AVSampleFormat>(out->get_sample_format()), out->get_sample_rate(),
        &in_layout.layout, static_cast<AVSampleFormat>(in->get_sample_format()), in->get_sample_rate(), 0, nullptr);
    // Owned before any check, so a context returned alongside an error code is still freed.
    SwrContextPtr context(raw, details::SwrContextFree_());
    // Out of memory, or success without a context, is reported as bad_alloc. Any other negative
    // code becomes ff_swresample::error carrying the positive code.
    if (made == AVERROR(ENOMEM) || (made >= 0 && !raw))
        BOOST_THROW_EXCEPTION(errors::bad_alloc());
    if (made < 0)
        BOOST_THROW_EXCEPTION(ff_swresample::error() << boost::errinfo_errno(-made)
                                                     << boost::errinfo_api_function("swr_alloc_set_opts2"));
    // With its options set, the context must pass swr_init before swr_convert may use it.
    const int initialised = swr_init(context.get());
    if (initialised < 0)
        BOOST_THROW_EXCEPTION(ff_swresample::error() << boost::errinfo_errno(-initialised)
                                                     << boost::errinfo_api_function("swr_init"));
    return context;
}

size_t bytes_per_sample(const audio_format* format) {
    return static_cast<size_t>(audio_sample_format_bytes(format->get_sample_format()));
}

}  // namespace

ff_swresample_impl::ff_swresample_impl(const audio_format* in, const audio_format* out) {
    if (!in || !out)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    // The context is made first, so a refused format pair throws before anything else is
    // allocated.
    context_ = make_context(in, out);
    output_ = audio_buffer::create(audio_buffer::same_format, out);
    // Clones of the formats are kept, so the caller's objects need not outlive the converter.
    in_format_ = in->clone();
    out_format_ = out->clone();
}

// Releases in the reverse order of construction: the formats, the output buffer, then the
// resampler context.
ff_swresample_impl::~ff_swresample_impl() {
    out_format_.reset();
    in_format_.reset();
    output_.reset();
    context_.reset();
}

void ff_swresample_impl::push_back(const audio_data* block) {
    if (!block) {
        // The first null call makes libswresample pad its filter out; keep
        // asking until it has nothing left.
        while (convert(nullptr, 0) > 0) {
        }
        return;
    }
    // Only the sample format and the channel count are compared; the block's rate and layout are
    // not.
    if (block->get_sample_format() != in_format_->get_sample_format() ||
        block->get_channels_count() != in_format_->get_channels_count())
        BOOST_THROW_EXCEPTION(audio_buffer::invalid_format());
    const int count = block->get_samples_count();
    // An empty block converts nothing and, unlike a null one, does not flush.
    if (count <= 0)
        return;
    const int channels = in_format_->get_channels_count();
    std::vector<const uint8_t*> planes;
    if (audio_sample_format_planar(in_format_->get_sample_format())) {
        // Planar input lies plane after plane. For example, stereo float with 1024 samples gives a
        // line of 4096 bytes, so plane 1 starts at byte 4096.
        const size_t line = static_cast<size_t>(count) * bytes_per_sample(in_format_.get());
        for (int c = 0; c < channels; ++c)
            planes.push_back(block->get_raw_data() + c * line);
    } else {
        // Packed input is one interleaved buffer behind a single pointer.
        planes.push_back(block->get_raw_data());
    }
    convert(planes.data(), count);
}

int ff_swresample_impl::convert(const uint8_t* const* input, int count) {
    SwrContext* context = context_.get();
    // An upper bound of what this call can hand out; what does not fit stays
    // inside libswresample for the next call. A flush may yield a little more
    // than the estimate, hence the margin and the caller's loop.
    const int estimate = swr_get_out_samples(context, count);
    if (estimate < 0)
        BOOST_THROW_EXCEPTION(ff_swresample::error() << boost::errinfo_errno(-estimate)
                                                     << boost::errinfo_api_function("swr_get_out_samples"));
    // The 256-sample margin applies only to a flush. An estimate of 0 still gives a capacity of
    // 256, so the drain can ask for output.
    const int capacity = estimate + (input ? 0 : 256);
    // With no room requested, swr_convert is not called at all.
    if (capacity <= 0)
        return 0;

    const int channels = out_format_->get_channels_count();
    const size_t sample_bytes = bytes_per_sample(out_format_.get());
    const bool planar = audio_sample_format_planar(out_format_->get_sample_format());
    const size_t plane_capacity = static_cast<size_t>(capacity) * sample_bytes;
    // channels × capacity × bytes fits both layouts. For example, stereo s16 with a capacity of
    // 1000 needs 4000 bytes, as two planes or as one interleaved run.
    uint8_t* scratch = scratch_.get_buffer(plane_capacity * static_cast<size_t>(channels));
    std::vector<uint8_t*> planes;
    if (planar) {
        for (int c = 0; c < channels; ++c)
            planes.push_back(scratch + c * plane_capacity);
    } else {
        planes.push_back(scratch);
    }

    const int produced =
        swr_convert(context, planes.data(), capacity, const_cast<const uint8_t**>(input), input ? count : 0);
    if (produced < 0)
        BOOST_THROW_EXCEPTION(ff_swresample::error() << boost::errinfo_errno(-produced)
                                                     << boost::errinfo_api_function("swr_convert"));
    if (produced == 0)
        return 0;

    // Planes were laid out for the capacity: close the gaps so that they
    // follow one another.
    const size_t line = static_cast<size_t>(produced) * sample_bytes;
    if (planar)
        for (int c = 1; c < channels; ++c)
            std::memmove(scratch + c * line, planes[c], line);
    // The block points into scratch and lives only for this call; the next convert overwrites
    // scratch.
    audio_data_common block(out_format_.get(), scratch, line * static_cast<size_t>(channels),
                            audio_data_common::borrow);
    output_->push_back(&block);
    // The flush loop in push_back stops once this returns 0.
    return produced;
}

// Every reader goes straight to the output buffer; the resampler is only touched by push_back.
audio_data_ptr ff_swresample_impl::pop_front(int n) { return output_->pop_front(n); }

int ff_swresample_impl::pop_front_into(uint8_t* const* planes, int n) { return output_->pop_front_into(planes, n); }

void ff_swresample_impl::push_back_raw(const uint8_t* data, size_t size) { output_->push_back_raw(data, size); }

audio_format_ptr ff_swresample_impl::get_output_audio_format() const { return output_->get_output_audio_format(); }

int ff_swresample_impl::get_samples_count() const { return output_->get_samples_count(); }

}  // namespace media
}  // namespace quillmark
