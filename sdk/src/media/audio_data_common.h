#pragma once
// The library's one concrete sample block: a buffer that the block borrows,
// adopts or copies, described by an audio format.

#include <cstddef>
#include <cstdint>

#include "media/audio_data.h"

namespace quillmark {
namespace media {

class audio_decoder_info;
class audio_format;

class audio_data_common : public audio_data {
public:
    // Over int, so that an unknown value from a caller is one the constructor can refuse.
    enum OwnBuffer : int {
        // The block points at the caller's memory, which must outlive it.
        borrow = 0,
        // The block takes memory from new[] (alloc_buffer) and frees it.
        adopt = 1,
        // The block allocates its own buffer and copies the caller's bytes
        // into it; a null source leaves the new buffer uninitialised.
        copy = 2,
    };

    // An empty block: no buffer, sample format -1.
    audio_data_common();
    // Throws audio_format::invalid_format for a sample format outside the
    // table, errors::invalid_pointer for a null format. An unknown `own`
    // installs no buffer.
    audio_data_common(const audio_format* format, uint8_t* data, size_t size, OwnBuffer own);
    // A block without buffer, described by a decoder description; throws as above.
    explicit audio_data_common(const audio_decoder_info* info);
    ~audio_data_common() override;

    static uint8_t* alloc_buffer(size_t n);
    static void free_buffer(uint8_t* buffer);
};

class audio_data_common_impl : public audio_data::Impl {
public:
    audio_data_common_impl();
    ~audio_data_common_impl() override;

    const uint8_t* get_raw_data() const override { return data_; }
    int get_raw_size() const override { return raw_size_; }
    int get_sample_align() const override { return bits_per_sample_ / 8 * channels_count_; }
    int get_samples_count() const override { return samples_count_; }
    dt_sample_format_t get_sample_format() const override { return sample_format_; }
    int64_t get_channel_layout() const override { return channel_layout_; }
    int get_channels_count() const override { return channels_count_; }
    int get_bits_per_sample() const override { return bits_per_sample_; }
    uint8_t* lock_data() override { return data_; }
    void unlock_data() override {}

    int get_sample_rate() const { return sample_rate_; }

    // Throws audio_format::invalid_format for a sample format outside the table.
    void set_properties(int sample_rate, int channels, dt_sample_format_t format, uint64_t sample_align,
                        int64_t layout);
    // Frees an owned buffer first. An unknown `own` keeps the buffer and
    // counts its whole capacity.
    void set_buffer(uint8_t* data, size_t size, audio_data_common::OwnBuffer own);
    // Grows the buffer to at least n bytes, keeping its samples; the block
    // owns the buffer afterwards.
    void resize(size_t n);

private:
    void release_buffer();
    void recount();

    uint8_t* data_;
    uint64_t capacity_;
    int raw_size_;
    bool owns_buffer_;
    int samples_count_;
    dt_sample_format_t sample_format_;
    int64_t channel_layout_;
    int channels_count_;
    int bits_per_sample_;
    int sample_rate_;
    uint64_t sample_align_;
};

}  // namespace media
}  // namespace quillmark
