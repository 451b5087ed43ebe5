#pragma once
// How the library describes uncompressed audio: the sample format tables and
// names, and the immutable audio_format value (rate, sample format, channels,
// channel layout) with its form in a parameter set.

#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "core/media_settings.h"
#include "media/errors.h"
#include "media/interface_base.h"
#include "media/types.h"

namespace quillmark {
namespace media {

class audio_decoder_info;
class audio_format;
typedef boost::shared_ptr<audio_format> audio_format_ptr;

// --- Sample formats ----------------------------------------------------------
// The ten formats U8 to DBLP (0 to 9). Any other value, -1 included, lies
// outside the tables: -1 bits, 0 bytes, no name, not planar.

bool audio_sample_format_valid(dt_sample_format_t format);
int audio_sample_format_bits(dt_sample_format_t format);
int audio_sample_format_bytes(dt_sample_format_t format);
// Planar formats keep each channel's samples in a plane of their own, the
// planes one after another in one buffer.
bool audio_sample_format_planar(dt_sample_format_t format);

// The format named exactly (case-sensitive) "U8", "S16", ... "DBLP"; -1 for a
// null pointer or any other text.
dt_sample_format_t audio_sample_format(const char* name);
dt_sample_format_t audio_sample_format(const std::string& name);
// The name of a format; empty outside the table.
std::string audio_sample_format(dt_sample_format_t format);

// --- audio_format ------------------------------------------------------------

class audio_format : private interface_base {
public:
    class invalid_format : public virtual errors::error {
    public:
        invalid_format() : errors::dt_error("invalid audio format") {}
    };

    class Impl : public impl_base {
    public:
        Impl(dt_sample_format_t sample_format, int64_t channel_layout, int channels, int sample_rate)
            : sample_format(sample_format),
              channel_layout(channel_layout),
              channels(channels),
              sample_rate(sample_rate) {}

        const dt_sample_format_t sample_format;
        const int64_t channel_layout;  // FFmpeg channel mask; 0 = not specified
        const int channels;
        const int sample_rate;
    };

    // Parameter names of a format in a parameter set.
    static const char* const optSampleRate;
    static const char* const optSampleFormat;
    static const char* const optChannelsCount;
    static const char* const optChannelLayout;

    // Every way of making a format throws invalid_format for a sample format
    // outside the table: nothing downstream can size a block of one.
    static audio_format_ptr create(int sample_rate, dt_sample_format_t format, int channels, int64_t layout);
    static audio_format_ptr create(int sample_rate, dt_sample_format_t format, int channels);
    // A null source throws errors::invalid_pointer, as does a null description.
    static audio_format_ptr create(const audio_format* format);
    static audio_format_ptr create(const audio_decoder_info* info);
    // Reads the four parameters; lets boost::bad_lexical_cast escape for an
    // absent or malformed rate or channel count, or a malformed layout. An
    // absent or empty layout is 0.
    static audio_format_ptr create(boost::shared_ptr<media_settings> settings);
    // A new set holding the format; empty for a null format.
    static media_settings_ptr serialize(const audio_format* format);

    // Bytes of `samples` samples per channel.
    static uint64_t size_bytes(const audio_format* format, size_t samples);

    ~audio_format() override;

    audio_format_ptr clone() const;
    audio_format_ptr duplicate() const;

    int get_sample_rate() const { return impl_->sample_rate; }
    dt_sample_format_t get_sample_format() const { return impl_->sample_format; }
    int get_channels_count() const { return impl_->channels; }
    int64_t get_channel_layout() const { return impl_->channel_layout; }
    int get_bits_per_sample() const;
    // Bytes of one sample across all channels.
    int64_t get_sample_align() const;

private:
    explicit audio_format(Impl* impl) : impl_(impl) {}

    Impl* impl_;
};

}  // namespace media
}  // namespace quillmark
