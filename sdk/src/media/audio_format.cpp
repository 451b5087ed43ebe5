/*
 * Implements the sample format tables and the audio_format value. The ten sample formats index
 * parallel tables of names, bits and bytes by their enum value. Every lookup checks the index
 * first, so values outside the tables give -1, 0 or an empty name. Formats are built by one create
 * overload that rejects an invalid sample format. The other overloads read the four fields from
 * another format, a decoder description or a parameter set and forward to it, and serialize writes
 * the same four parameters back.
 */
#include "media/audio_format.h"

#include <cstring>
#include <memory>

#include <boost/lexical_cast.hpp>

#include "media/decoder_info.h"

namespace quillmark {
namespace media {

namespace {

const int format_count = 10;
// Indexed by dt_sample_format_t: the packed formats 0 to 4, then their planar forms 5 to 9 in the
// same order. The three tables must stay in step.
const char* const format_names[format_count] = {"U8",  "S16",  "S32",  "FLT",  "DBL",
                                                "U8P", "S16P", "S32P", "FLTP", "DBLP"};
// Bits and bytes of one single-channel sample of each format, in the order of the names.
const int format_bits[format_count] = {8, 16, 32, 32, 64, 8, 16, 32, 32, 64};
const int format_bytes[format_count] = {1, 2, 4, 4, 8, 1, 2, 4, 4, 8};

}  // namespace

// The unsigned cast turns every negative value into a huge one, so a single comparison rejects
// both -1 and values past the table.
bool audio_sample_format_valid(dt_sample_format_t format) {
    return static_cast<unsigned>(format) < static_cast<unsigned>(format_count);
}

int audio_sample_format_bits(dt_sample_format_t format) {
    return audio_sample_format_valid(format) ? format_bits[format] : -1;
}

int audio_sample_format_bytes(dt_sample_format_t format) {
    return audio_sample_format_valid(format) ? format_bytes[format] : 0;
}

// Subtracting in unsigned arithmetic makes one test cover the range. U8P (5) to DBLP (9) give 0 to
// 4 and pass, while a packed format such as S16 (1) wraps to a huge value and fails, as does -1.
bool audio_sample_format_planar(dt_sample_format_t format) {
    return static_cast<unsigned>(format) - static_cast<unsigned>(DT_SAMPLE_FMT_U8P) <= 4u;
}

// A linear, case-sensitive search whose index is the enum value.
dt_sample_format_t audio_sample_format(const char* name) {
    if (!name)
        return DT_SAMPLE_FMT_NONE;
    for (int i = 0; i < format_count; ++i) {
        if (std::strcmp(name, format_names[i]) == 0)
            return static_cast<dt_sample_format_t>(i);
    }
    return DT_SAMPLE_FMT_NONE;
}

// Without the check, c_str would cut "S16" followed by a NUL and more text down to "S16" and match
// it.
dt_sample_format_t audio_sample_format(const std::string& name) {
    // A name with an embedded NUL is no name of the table.
    if (name.find('\0') != std::string::npos)
        return DT_SAMPLE_FMT_NONE;
    return audio_sample_format(name.c_str());
}

std::string audio_sample_format(dt_sample_format_t format) {
    return audio_sample_format_valid(format) ? format_names[format] : std::string();
}

const char* const audio_format::optSampleRate = "audio-sample-rate";
const char* const audio_format::optSampleFormat = "audio-sample-format";
const char* const audio_format::optChannelsCount = "audio-channels-count";
const char* const audio_format::optChannelLayout = "audio-channel-layout";

// The only overload that builds a format; the rest forward here, so the sample format check runs
// for every format. Channels, rate and layout are stored as given.
audio_format_ptr audio_format::create(int sample_rate, dt_sample_format_t format, int channels, int64_t layout) {
    if (!audio_sample_format_valid(format))
        BOOST_THROW_EXCEPTION(invalid_format());
    // The Impl sits in a unique_ptr until the audio_format holding it exists, so it is freed if
    // that allocation throws. Ownership then passes to the new object.
    std::unique_ptr<Impl> impl(new Impl(format, layout, channels, sample_rate));
    audio_format* result = new audio_format(impl.get());
    impl.release();
    return audio_format_ptr(result);
}

audio_format_ptr audio_format::create(int sample_rate, dt_sample_format_t format, int channels) {
    return create(sample_rate, format, channels, 0);
}

audio_format_ptr audio_format::create(const audio_format* format) {
    if (!format)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    return create(format->get_sample_rate(), format->get_sample_format(), format->get_channels_count(),
                  format->get_channel_layout());
}

audio_format_ptr audio_format::create(const audio_decoder_info* info) {
    if (!info)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    return create(info->get_sample_rate(), info->get_sample_format(), info->get_channels_count(),
                  static_cast<int64_t>(info->get_channel_layout()));
}

// Parameters are read as text and parsed. An absent or unknown sample format name becomes -1,
// which the final create rejects with invalid_format.
audio_format_ptr audio_format::create(boost::shared_ptr<media_settings> settings) {
    const media_settings_ptr values = media_settings::create(settings);
    const int sample_rate = values->get_param<int>(optSampleRate);
    const dt_sample_format_t format = audio_sample_format(values->get_param(optSampleFormat));
    const int channels = values->get_param<int>(optChannelsCount);
    const std::string layout_text = values->get_param(optChannelLayout);
    // Read as unsigned so that the full 64-bit mask round-trips; "-1" is every bit.
    const int64_t layout =
        layout_text.empty() ? 0 : static_cast<int64_t>(boost::lexical_cast<unsigned long long>(layout_text));
    return create(sample_rate, format, channels, layout);
}

// Writes the four names that create(settings) reads, with the sample format as its table name and
// the layout as a signed 64-bit number.
media_settings_ptr audio_format::serialize(const audio_format* format) {
    media_settings_ptr settings = media_settings::create();
    if (!format)
        return settings;
    settings->set_param<int>(optSampleRate, format->get_sample_rate());
    settings->set_param(optSampleFormat, audio_sample_format(format->get_sample_format()));
    settings->set_param<int>(optChannelsCount, format->get_channels_count());
    settings->set_param<int64_t>(optChannelLayout, format->get_channel_layout());
    return settings;
}

// Example: 1024 samples of S16 stereo give 1024 × 16 / 8 × 2 = 4096 bytes, counted over all
// channels.
uint64_t audio_format::size_bytes(const audio_format* format, size_t samples) {
    if (!format)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    const uint64_t bits = static_cast<uint64_t>(format->get_bits_per_sample());
    return static_cast<uint64_t>(samples) * bits / 8 * static_cast<uint64_t>(format->get_channels_count());
}

audio_format::~audio_format() {
    delete impl_;
    impl_ = nullptr;
}

// Both clone and duplicate make a new, separate format with the same four fields.
audio_format_ptr audio_format::clone() const { return create(this); }

audio_format_ptr audio_format::duplicate() const { return create(this); }

int audio_format::get_bits_per_sample() const { return audio_sample_format_bits(impl_->sample_format); }

// Example: FLT stereo is 4 × 2 = 8 bytes; for a planar format it is still the bytes per channel
// times the channel count.
int64_t audio_format::get_sample_align() const {
    return static_cast<int64_t>(audio_sample_format_bytes(impl_->sample_format)) * impl_->channels;
}

}  // namespace media
}  // namespace quillmark
