/*
 * Tests the same-format audio FIFO made by audio_buffer::create: pushing blocks and raw bytes,
 * popping them as blocks or into caller-supplied planes, and refusing blocks whose format does not
 * fit. counted_block wraps bytes that count upward in a borrowed block, so comparing popped bytes
 * with pushed bytes shows both their order and where they came from. Each test builds its own
 * formats and FIFO, so no state is shared between tests. Packed and planar FIFOs are tested apart
 * because they accept blocks differently: the packed one compares sample format, channels and
 * layout but not the rate, while the planar one checks only sizes.
 */
#include <algorithm>
#include <cstring>
#include <deque>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/audio_buffer.h"
#include "media/audio_buffer_same_format.h"
#include "media/audio_data_common.h"

using namespace quillmark;
using namespace quillmark::media;

namespace {

// A block whose bytes count up from `first`, so every byte says where it
// came from.
struct counted_block {
    // Declared before block on purpose: members are built in declaration order, and block's
    // initialiser reads bytes.data(), so the vector must already exist.
    std::vector<uint8_t> bytes;
    // Borrows the bytes of the vector above, so it points at valid data only while this struct's
    // vector is alive and has not been reallocated.
    audio_data_common block;
    counted_block(const audio_format* format, size_t size, uint8_t first = 0)
        : bytes(make(size, first)), block(format, bytes.data(), size, audio_data_common::borrow) {}
    // std::iota on uint8_t wraps past 255. For example, first = 160 and size 96 give 160 up to
    // 255; a larger size would start again at 0.
    static std::vector<uint8_t> make(size_t size, uint8_t first) {
        std::vector<uint8_t> bytes(size);
        std::iota(bytes.begin(), bytes.end(), first);
        return bytes;
    }
};

// Copies a block's raw bytes into a vector, so blocks can be compared by value with the bytes that
// were pushed.
std::vector<uint8_t> bytes_of(const audio_data& block) {
    return std::vector<uint8_t>(block.get_raw_data(), block.get_raw_data() + block.get_raw_size());
}

TEST(AudioBufferCreate, KindFollowsTheTypeAndTheSampleFormat) {
    audio_format_ptr fltp = audio_format::create(44100, DT_SAMPLE_FMT_FLTP, 2, 3);
    audio_format_ptr s16 = audio_format::create(44100, DT_SAMPLE_FMT_S16, 1, 4);
    // The type value 1 yields an empty pointer rather than a buffer.
    EXPECT_FALSE(audio_buffer::create(static_cast<audio_buffer::AudioBufferType>(1), s16.get()));
    EXPECT_THROW(audio_buffer::create(audio_buffer::same_format, nullptr), errors::invalid_pointer);

    // The planar FIFO checks only sizes and takes blocks of another layout;
    // the packed one refuses them.
    audio_format_ptr other_layout = audio_format::create(44100, DT_SAMPLE_FMT_FLTP, 2, 0);
    // FLTP stereo takes 4 bytes per channel, so 8 bytes per sample: 32 bytes make 4 samples, as
    // checked two lines below, even though the block's layout is 0 and the FIFO's is 3.
    counted_block planar_block(other_layout.get(), 32);
    audio_buffer_ptr planar = audio_buffer::create(audio_buffer::same_format, fltp.get());
    EXPECT_NO_THROW(planar->push_back(&planar_block.block));
    EXPECT_EQ(planar->get_samples_count(), 4);

    audio_format_ptr mono_no_layout = audio_format::create(44100, DT_SAMPLE_FMT_S16, 1, 0);
    // S16 mono with layout 0 against a FIFO with layout 4: the layout alone differs, and the
    // packed FIFO throws.
    counted_block packed_block(mono_no_layout.get(), 8);
    audio_buffer_ptr packed = audio_buffer::create(audio_buffer::same_format, s16.get());
    EXPECT_THROW(packed->push_back(&packed_block.block), audio_buffer::invalid_format);
}

TEST(AudioBufferPacked, PopsWhatWasPushedInOrder) {
    audio_format_ptr format = audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, 3);
    audio_buffer_ptr fifo = audio_buffer::create(audio_buffer::same_format, format.get());
    // S16 stereo is 4 bytes per sample: 1000 samples start at byte value 0, then 24 samples start
    // at 160, making 1024 samples in total.
    counted_block first(format.get(), 1000 * 4, 0), second(format.get(), 24 * 4, 160);
    fifo->push_back(&first.block);
    fifo->push_back(&second.block);
    EXPECT_EQ(fifo->get_samples_count(), 1024);

    // The first pop returns exactly the first block and the second pop returns only the 24 samples
    // left. The third pop finds nothing but still returns a block, empty yet not null.
    audio_data_ptr a = fifo->pop_front(1000), b = fifo->pop_front(1000), c = fifo->pop_front(1000);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->get_samples_count(), 1000);
    EXPECT_EQ(a->get_raw_size(), 4000);
    EXPECT_EQ(bytes_of(*a), first.bytes);
    EXPECT_EQ(bytes_of(*b), second.bytes);
    EXPECT_EQ(c->get_samples_count(), 0);
    EXPECT_EQ(fifo->get_samples_count(), 0);
    EXPECT_EQ(a->get_sample_format(), DT_SAMPLE_FMT_S16);
    EXPECT_EQ(a->get_channel_layout(), 3);
}

TEST(AudioBufferPacked, RefusesBlocksOfAnotherShapeButNotAnotherRate) {
    audio_format_ptr format = audio_format::create(44100, DT_SAMPLE_FMT_S16, 1, 4);
    const struct {
        const char* name;
        audio_format_ptr block_format;
        bool accepted;
    } table[] = {
        {"same", audio_format::create(44100, DT_SAMPLE_FMT_S16, 1, 4), true},
        {"other rate", audio_format::create(48000, DT_SAMPLE_FMT_S16, 1, 4), true},
        {"stereo", audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, 3), false},
        {"other sample format", audio_format::create(44100, DT_SAMPLE_FMT_S32, 1, 4), false},
        {"other layout", audio_format::create(44100, DT_SAMPLE_FMT_S16, 1, 0), false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        audio_buffer_ptr fifo = audio_buffer::create(audio_buffer::same_format, format.get());
        // 16 bytes at the FIFO's S16 mono rate of 2 bytes per sample make the 8 samples expected
        // for every accepted row.
        counted_block pushed(row.block_format.get(), 16);
        if (row.accepted) {
            fifo->push_back(&pushed.block);
            EXPECT_EQ(fifo->get_samples_count(), 8);
        } else {
            // A try block rather than EXPECT_THROW, so that the exception's message can be checked
            // too; the count that follows shows a refused push leaves nothing queued.
            try {
                fifo->push_back(&pushed.block);
                ADD_FAILURE() << "accepted";
            } catch (const audio_buffer::invalid_format& e) {
                EXPECT_STREQ(e.what(), "Invalid audio format");
            }
            EXPECT_EQ(fifo->get_samples_count(), 0);
        }
    }
}

TEST(AudioBufferPacked, RawBytesMayEndInsideASample) {
    audio_format_ptr format = audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, 3);
    audio_buffer_ptr fifo = audio_buffer::create(audio_buffer::same_format, format.get());
    const std::vector<uint8_t> bytes = counted_block::make(8, 0);
    // 6 bytes at 4 bytes per sample is one whole sample plus 2 bytes, which are kept but not
    // counted. The next 2 bytes complete the second sample.
    fifo->push_back_raw(bytes.data(), 6);
    EXPECT_EQ(fifo->get_samples_count(), 1);
    fifo->push_back_raw(bytes.data() + 6, 2);
    EXPECT_EQ(fifo->get_samples_count(), 2);
    // The popped bytes match all 8 pushed bytes, so the partial sample was joined with its tail in
    // order.
    EXPECT_EQ(bytes_of(*fifo->pop_front(2)), bytes);
    // A null block is ignored and changes nothing.
    fifo->push_back(nullptr);
    EXPECT_EQ(fifo->get_samples_count(), 0);
}

TEST(AudioBufferPlanar, KeepsEachChannelsSamplesTogether) {
    audio_format_ptr format = audio_format::create(48000, DT_SAMPLE_FMT_FLTP, 2, 3);
    audio_buffer_ptr fifo = audio_buffer::create(audio_buffer::same_format, format.get());
    // 3 then 5 samples; channel 0 counts from 0, channel 1 from 100.
    auto planar_block = [&](float start, int count) {
        std::vector<float> samples;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < count; ++i)
                samples.push_back(c * 100 + start + i);
        return samples;
    };
    for (auto part : {std::make_pair(0.0f, 3), std::make_pair(3.0f, 5)}) {
        std::vector<float> samples = planar_block(part.first, part.second);
        // Four bytes per float sample.
        audio_data_common block(format.get(), reinterpret_cast<uint8_t*>(samples.data()), samples.size() * 4,
                                audio_data_common::borrow);
        fifo->push_back(&block);
    }
    // Popping 8 joins the two blocks per channel, not block after block: plane 0 holds 0..7 and
    // plane 1 holds 100..107, which is what planar_block(0, 8) gives. 8 samples × 2 channels × 4
    // bytes = 64 bytes.
    audio_data_ptr popped = fifo->pop_front(8);
    ASSERT_EQ(popped->get_raw_size(), 64);
    std::vector<float> samples(16);
    std::memcpy(samples.data(), popped->get_raw_data(), 64);
    EXPECT_EQ(samples, planar_block(0, 8));
}

TEST(AudioBufferPlanar, PartialPopsAndNegativeCounts) {
    audio_format_ptr format = audio_format::create(44100, DT_SAMPLE_FMT_S16P, 3, 7);
    audio_buffer_ptr fifo = audio_buffer::create(audio_buffer::same_format, format.get());
    // S16P with 3 channels is 2 bytes per channel: 10 samples make 60 bytes, laid out as three
    // 20-byte planes.
    counted_block pushed(format.get(), 10 * 2 * 3);  // 10 samples, planes of 20 bytes
    fifo->push_back(&pushed.block);

    // Popping 4 samples gives 4 × 2 × 3 = 24 bytes. Each of its 8-byte planes must equal the first
    // 8 bytes of the matching 20-byte input plane.
    audio_data_ptr first = fifo->pop_front(4);
    ASSERT_EQ(first->get_raw_size(), 24);
    const std::vector<uint8_t> got = bytes_of(*first);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(std::vector<uint8_t>(got.begin() + c * 8, got.begin() + c * 8 + 8),
                  std::vector<uint8_t>(pushed.bytes.begin() + c * 20, pushed.bytes.begin() + c * 20 + 8));

    // A negative count takes everything left, here the 6 remaining samples.
    audio_data_ptr rest = fifo->pop_front(-1);
    EXPECT_EQ(rest->get_samples_count(), 6);
    EXPECT_EQ(fifo->get_samples_count(), 0);
    // Popping from an empty FIFO still returns a block, with no samples.
    audio_data_ptr none = fifo->pop_front(5);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->get_samples_count(), 0);
}

TEST(AudioBufferPlanar, RefusesBlocksOfAnotherSize) {
    audio_format_ptr format = audio_format::create(44100, DT_SAMPLE_FMT_FLTP, 2, 3);
    audio_format_ptr mono = audio_format::create(44100, DT_SAMPLE_FMT_FLTP, 1, 4);
    audio_buffer_ptr fifo = audio_buffer::create(audio_buffer::same_format, format.get());
    counted_block empty(format.get(), 0);
    counted_block mono_block(mono.get(), 12);  // 3 mono samples: half of what 3 stereo samples take
    // Both an empty block and the mono one throw errors::unexpected against this stereo FIFO, and
    // the count that follows shows neither left anything behind.
    EXPECT_THROW(fifo->push_back(&empty.block), errors::unexpected);
    EXPECT_THROW(fifo->push_back(&mono_block.block), errors::unexpected);
    // A null block and a null raw pointer are both ignored.
    fifo->push_back(nullptr);
    fifo->push_back_raw(nullptr, 8);
    EXPECT_EQ(fifo->get_samples_count(), 0);

    const std::vector<uint8_t> bytes = counted_block::make(16, 0);
    // 16 raw bytes at 8 bytes per FLTP stereo sample count as 2 samples.
    fifo->push_back_raw(bytes.data(), bytes.size());
    EXPECT_EQ(fifo->get_samples_count(), 2);
}

// Popping into the caller's planes gives what pop_front gives, across pushed
// blocks and for a short last pop; the packed FIFO keeps a partial sample back.
TEST(AudioBufferPopInto, SameSamplesAsABlock) {
    struct Case {
        dt_sample_format_t format;
        int channels;
    };
    for (const Case& c : {Case{DT_SAMPLE_FMT_S16, 2}, Case{DT_SAMPLE_FMT_FLTP, 2}, Case{DT_SAMPLE_FMT_S16P, 3}}) {
        SCOPED_TRACE(c.channels);
        // Layout 3 goes with two channels and layout 7 with three.
        audio_format_ptr format = audio_format::create(48000, c.format, c.channels, c.channels == 2 ? 3 : 7);
        const bool planar = audio_sample_format_planar(c.format);
        // Bytes of one sample in one channel, for example 2 for S16 or 4 for FLTP.
        const size_t sample = static_cast<size_t>(audio_sample_format_bytes(c.format));
        audio_buffer_ptr by_block = audio_buffer::create(audio_buffer::same_format, format.get());
        audio_buffer_ptr by_planes = audio_buffer::create(audio_buffer::same_format, format.get());
        for (int samples : {5, 9}) {
            // Blocks of 5 and then 9 samples, 14 in all, whose first bytes are 80 and 144.
            counted_block pushed(format.get(), samples * sample * c.channels, static_cast<uint8_t>(samples * 16));
            by_block->push_back(&pushed.block);
            by_planes->push_back(&pushed.block);
        }
        // Pops of 4 and 6 leave 4 of the 14 samples, so the pop asking for 7 gets only 4.
        for (int n : {4, 6, 7}) {  // the last finds 4 samples
            const audio_data_ptr block = by_block->pop_front(n);
            // Each plane is sized for n samples across all channels, so it also holds the single
            // interleaved plane that the packed format writes.
            std::vector<std::vector<uint8_t>> planes(c.channels, std::vector<uint8_t>(n * sample * c.channels, 0));
            std::vector<uint8_t*> pointers;
            for (std::vector<uint8_t>& plane : planes)
                pointers.push_back(plane.data());
            const int moved = by_planes->pop_front_into(pointers.data(), n);
            ASSERT_EQ(moved, block->get_samples_count());
            // Bytes written to each plane: a packed format writes one plane holding all channels,
            // and a planar format writes one plane per channel.
            const size_t line = moved * sample * (planar ? 1 : c.channels);
            std::vector<uint8_t> joined;
            // Joining the planes one after another rebuilds the raw layout of the block from
            // pop_front, so the two results can be compared directly.
            for (int p = 0; p < (planar ? c.channels : 1); ++p)
                joined.insert(joined.end(), planes[p].begin(), planes[p].begin() + line);
            EXPECT_EQ(joined, bytes_of(*block));
        }
        EXPECT_EQ(by_planes->get_samples_count(), 0);
    }

    audio_format_ptr s16 = audio_format::create(48000, DT_SAMPLE_FMT_S16, 2, 3);
    audio_buffer_ptr fifo = audio_buffer::create(audio_buffer::same_format, s16.get());
    // At 4 bytes per S16 stereo sample, 10 bytes are two whole samples plus 2 bytes.
    const std::vector<uint8_t> raw = counted_block::make(10, 0);  // two samples and half of one
    fifo->push_back_raw(raw.data(), raw.size());
    std::vector<uint8_t> out(12, 0xff);
    uint8_t* plane = out.data();
    // Asking for 3 moves only the 2 whole samples. out[8] keeps its 0xff fill, so the partial
    // sample's bytes were held back.
    EXPECT_EQ(fifo->pop_front_into(&plane, 3), 2);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8), std::vector<uint8_t>(raw.begin(), raw.begin() + 8));
    EXPECT_EQ(out[8], 0xff);
    const std::vector<uint8_t> rest = counted_block::make(2, 10);
    // Bytes 10 and 11 complete the third sample (bytes 8 to 11), which the next pop writes at the
    // start of out.
    fifo->push_back_raw(rest.data(), rest.size());
    EXPECT_EQ(fifo->pop_front_into(&plane, 3), 1);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), counted_block::make(4, 8));
}

// The packed FIFO's byte queue refills the room its takes leave and grows
// past it; bytes come out in order whatever the sizes of pushes and pops,
// a pop of more than 1 MiB included.
TEST(AudioBufferPacked, OrderKeptAcrossRefillsAndGrowth) {
    // U8 mono takes one byte per sample, so sample counts equal byte counts and the deque can
    // track the FIFO byte for byte.
    audio_format_ptr mono = audio_format::create(48000, DT_SAMPLE_FMT_U8, 1, 4);
    audio_buffer_ptr fifo = audio_buffer::create(audio_buffer::same_format, mono.get());
    std::deque<uint8_t> expected;
    uint8_t next = 0;
    // Each push is followed by its matching pop, three rounds over; the 2 MiB pushes and the pops
    // above 1 MiB exercise growth and large takes.
    const size_t pushes[] = {100, 7, 300, 1, 64, 2 * 1024 * 1024, 5, 250};
    const int pops[] = {60, 200, 3, 90, 500, 1024 * 1024 + 17, 2 * 1024 * 1024, 40};
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < sizeof pushes / sizeof pushes[0]; ++i) {
            const std::vector<uint8_t> bytes = counted_block::make(pushes[i], next);
            // The running start value wraps modulo 256, the same way make's iota does.
            next = static_cast<uint8_t>(next + pushes[i]);
            fifo->push_back_raw(bytes.data(), bytes.size());
            expected.insert(expected.end(), bytes.begin(), bytes.end());

            const audio_data_ptr popped = fifo->pop_front(pops[i]);
            // A pop asking for more than is queued returns only what is there, so the expected
            // length is the smaller of the two.
            const size_t k = std::min(expected.size(), static_cast<size_t>(pops[i]));
            ASSERT_EQ(bytes_of(*popped), std::vector<uint8_t>(expected.begin(), expected.begin() + k));
            expected.erase(expected.begin(), expected.begin() + k);
            ASSERT_EQ(fifo->get_samples_count(), static_cast<int>(expected.size()));
        }
    }
}

}  // namespace
