/*
 * Checks the library's FFmpeg start-up and its padded buffer helpers. Static set-up runs once
 * before main and leaves the log level at info. ff_alloc and ff_alloc_and_copy give buffers whose
 * bytes past the requested size are zeroed padding, and ff_free sets the caller's pointer to null.
 * Further tests cover a null output, nothing to copy, and a failed allocation. The out-of-memory
 * guard lowers FFmpeg's allocation cap for one scope and then restores it, so the tests after it
 * allocate normally.
 */
#include <climits>
#include <cstring>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include "ffmpeg/ff_alloc.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "media/errors.h"

using namespace quillmark;

namespace {

// Makes every FFmpeg allocation fail while it lives.
class ffmpeg_out_of_memory {
public:
    ffmpeg_out_of_memory() { av_max_alloc(1); }
    // Restores the cap when the scope ends, so later tests in the same process allocate normally.
    ~ffmpeg_out_of_memory() { av_max_alloc(INT_MAX); }
};

}  // namespace

// The library's static set-up objects ran before main, once: a later set-up
// object leaves a changed log level alone.
TEST(FfmpegSetup, RunsOnceBeforeMain) {
    EXPECT_TRUE(InitializeFFMPEG::initialized);
    EXPECT_EQ(AV_LOG_INFO, av_log_get_level());

    av_log_set_level(AV_LOG_QUIET);
    InitializeFFMPEG again;
    EXPECT_EQ(AV_LOG_QUIET, av_log_get_level());
    // The log level is process-wide state that the first check of this test reads, so it is put
    // back.
    av_log_set_level(AV_LOG_INFO);
}

TEST(FfmpegAlloc, PadsWithZeroBytes) {
    uint8_t* buffer = nullptr;
    ff_alloc(&buffer, 10, 64);
    ASSERT_NE(nullptr, buffer);
    // Bytes 10 to 73 are the 64 padding bytes that follow the 10 requested bytes.
    for (int i = 10; i < 74; ++i)
        EXPECT_EQ(0, buffer[i]) << "byte " << i;
    std::memset(buffer, 0xab, 10);  // the whole data part is writable
    ff_free(&buffer);
    EXPECT_EQ(nullptr, buffer);
}

TEST(FfmpegAlloc, CopiesAndPads) {
    const uint8_t source[5] = {1, 2, 3, 4, 5};
    uint8_t* copy = nullptr;
    ff_alloc_and_copy(&copy, source, sizeof source, 64);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(source, copy);
    EXPECT_EQ(0, std::memcmp(source, copy, sizeof source));
    for (int i = 5; i < 69; ++i)
        EXPECT_EQ(0, copy[i]) << "byte " << i;
    ff_free(&copy);
}

TEST(FfmpegAlloc, NothingToCopyLeavesTheOutputNull) {
    const uint8_t source[1] = {7};
    uint8_t placeholder = 0;
    struct {
        const char* name;
        const uint8_t* source;
        size_t size;
    } cases[] = {{"null source", nullptr, 10}, {"size 0", source, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t* out = &placeholder;
        ff_alloc_and_copy(&out, c.source, c.size, 64);
        EXPECT_EQ(nullptr, out);
    }
}

TEST(FfmpegAlloc, NullOutputIsRefused) {
    const uint8_t source[1] = {7};
    EXPECT_THROW(ff_alloc(nullptr, 10, 64), errors::invalid_pointer);
    EXPECT_THROW(ff_alloc_and_copy(nullptr, source, 1, 64), errors::invalid_pointer);
    // A null address given to ff_free is accepted without an exception.
    ff_free(nullptr);
}

TEST(FfmpegAlloc, FailedAllocationThrowsBadAlloc) {
    ffmpeg_out_of_memory no_memory;
    uint8_t placeholder = 0;
    uint8_t* out = &placeholder;
    EXPECT_THROW(ff_alloc(&out, 10, 64), errors::bad_alloc);
    // The output is set to null even though the call threw.
    EXPECT_EQ(nullptr, out);
}
