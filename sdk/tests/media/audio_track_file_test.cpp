/*
 * Drives audio_track_file over fixture files, reading fixed-length chunks with read_audio and
 * checking their sample counts, millisecond positions and durations, and comparing their samples
 * with ffmpeg's decoding of the same file. read_chunks gathers the chunk records and, when asked,
 * the samples as interleaved floats through to_floats. with_rate derives an output format from a
 * track first opened in its own format. Further tests cover tracks that start over at the end,
 * seeking, skipping, reads of zero length and the errors raised at open.
 */
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio_support.h"
#include "media/audio_track_file.h"

using namespace quillmark;
using namespace quillmark::media;
using namespace qmtest;
using namespace qmtest::audio;

namespace {

// Samples are counted per channel; position and duration are in milliseconds.
struct chunk_record {
    int samples;
    double position;
    double duration;
};

// Reads chunks until the track gives none (at most `limit`), keeping their
// samples as interleaved floats.
std::vector<chunk_record> read_chunks(audio_track& track, double ms, std::vector<float>* samples = nullptr,
                                      int limit = 1000) {
    std::vector<chunk_record> chunks;
    // The limit matters for looping tracks, which never return a null chunk.
    while (static_cast<int>(chunks.size()) < limit) {
        audio_data_timed_ptr chunk = track.read_audio(ms);
        if (!chunk)
            break;
        chunks.push_back({chunk->data->get_samples_count(), chunk->position, chunk->duration});
        if (samples)
            append(*samples, to_floats(*chunk->data));
    }
    return chunks;
}

audio_format_ptr with_rate(const audio_format& format, int rate, dt_sample_format_t sample_format) {
    // Channel count and layout come from the source, so only the rate and the sample layout in
    // memory change.
    return audio_format::create(rate, sample_format, format.get_channels_count(), format.get_channel_layout());
}

TEST(AudioTrackFileChunks, ChunksHaveTheAskedLengthAndMillisecondPositions) {
    const struct {
        const char* file;
        int out_rate;  // the source's own format when 0
        dt_sample_format_t out_format;
        std::vector<int> samples;
    } table[] = {
        {"tone_2500ms.wav", 0, DT_SAMPLE_FMT_NONE, {44100, 44100, 22050}},
        {"tone_2500ms.wav", 48000, DT_SAMPLE_FMT_S16, {48000, 48000, 24000}},
        // A rate change into a planar format, as for an MP3 encoder.
        {"tone_96k.flac", 44100, DT_SAMPLE_FMT_FLTP, {44100, 44100}},
        {"tone_u8_mono.wav", 0, DT_SAMPLE_FMT_NONE, {22050, 22050}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.file) + " at " + std::to_string(row.out_rate));
        audio_format_ptr out;
        if (row.out_rate) {
            // A first track, opened in its own format, is used only to learn the source's channels
            // and layout.
            audio_track_file own(fixture(row.file), nullptr, false);
            out = with_rate(*own.get_audio_format(), row.out_rate, row.out_format);
        }
        audio_track_file track(fixture(row.file), out.get(), false);
        const std::vector<chunk_record> chunks = read_chunks(track, 1000);
        ASSERT_EQ(chunks.size(), row.samples.size());
        // The rate is the track's output rate, which is the converted one when an output format
        // was given.
        const int rate = track.get_audio_format()->get_sample_rate();
        for (size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].samples, row.samples[i]) << "chunk " << i;
            EXPECT_DOUBLE_EQ(chunks[i].position, 1000.0 * i);
            // Duration follows from the samples, e.g. the last 22050 samples at 44100 make 500 ms.
            EXPECT_DOUBLE_EQ(chunks[i].duration, row.samples[i] * 1000.0 / rate);
        }
        EXPECT_FALSE(track.read_audio(1000));
        // After the end, the position stays where the last chunk ended, e.g. 2000 + 500 = 2500.
        EXPECT_DOUBLE_EQ(track.get_current_pos(), chunks.back().position + chunks.back().duration);
    }
}

// Every sample of the stream comes out, the decoder's and the resampler's
// tails included.
TEST(AudioTrackFileChunks, ChunksCarryTheWholeStream) {
    const struct {
        const char* file;
        int out_rate;  // the source's own format when 0
    } table[] = {
        {"h264_aac.mp4", 0},     {"tone.mp3", 0},          {"vp8_vorbis.webm", 0}, {"tone_96k.flac", 0},
        {"surround_51.m4a", 0},  {"tone_u8_mono.wav", 0},  {"tone_wmav2.wma", 0},  {"h264_aac.mp4", 48000},
        {"tone_96k.flac", 44100}, {"vp8_vorbis.webm", 44100},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.file) + " at " + std::to_string(row.out_rate));
        audio_format_ptr out;
        if (row.out_rate) {
            audio_track_file own(fixture(row.file), nullptr, false);
            out = with_rate(*own.get_audio_format(), row.out_rate, DT_SAMPLE_FMT_FLT);
        }
        audio_track_file track(fixture(row.file), out.get(), false);
        std::vector<float> ours;
        read_chunks(track, 1000, &ours);
        const std::vector<float> reference =
            ffmpeg_floats(fixture(row.file), row.out_rate ? "-ar " + std::to_string(row.out_rate) : "");
        // The counts must match exactly even through a rate change, so the decoder's and the
        // resampler's remaining samples must both be flushed at the end.
        EXPECT_EQ(ours.size(), reference.size());
        if (row.out_rate)
            EXPECT_GE(snr_db(ours, reference), 60.0);
        else
            EXPECT_LE(max_difference(ours, reference), 1e-7f);
    }
}

TEST(AudioTrackFileChunks, ChunksOfNoSamplesAreNotRead) {
    audio_track_file track(fixture("tone_2500ms.wav"), nullptr, false);
    EXPECT_FALSE(track.read_audio(0));
    EXPECT_FALSE(track.read_audio(0.01));  // 0.441 samples round to none
    // Reads that yield no samples also leave the position unmoved.
    EXPECT_EQ(track.get_current_pos(), 0);
    audio_data_timed_ptr chunk = track.read_audio(10);
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->data->get_samples_count(), 441);
    // skip moves on from the current 10 ms and returns the new position, 1010.
    EXPECT_DOUBLE_EQ(track.skip(1000), 1010);
}

TEST(AudioTrackFileOpen, DurationAndFormatComeFromTheStream) {
    for (const char* file : {"tone_2500ms.wav", "h264_aac.mp4", "tone.mp3", "tone_96k.flac"}) {
        SCOPED_TRACE(file);
        audio_track_file track(fixture(file), nullptr, false);
        std::map<std::string, std::string> probed =
            probe_fields("-select_streams a:0 -show_entries stream=duration,sample_rate,channels", fixture(file));
        // ffprobe reports the duration in seconds, and the track in milliseconds within 1 ms.
        EXPECT_NEAR(track.get_duration(), std::atof(probed["duration"].c_str()) * 1000, 1.0);
        EXPECT_EQ(track.get_audio_format()->get_sample_rate(), std::atoi(probed["sample_rate"].c_str()));
        EXPECT_EQ(track.get_audio_format()->get_channels_count(), std::atoi(probed["channels"].c_str()));
        EXPECT_EQ(track.get_audio_format(), track.get_audio_format());  // the track's own, not a copy
    }
}

TEST(AudioTrackFileOpen, FilesWithoutAudioFail) {
    try {
        audio_track_file track(fixture("video_only.mp4"), nullptr, false);
        FAIL() << "opened a file without audio";
    } catch (const audio_track_file::error& e) {
        EXPECT_STREQ(e.what(), "audio_track_file error: no audio");
    }
    // The demuxer's own failure passes unchanged.
    EXPECT_THROW(audio_track_file(fixture("no_such_file.mp4"), nullptr, false), errors::failure);
    // The demuxer's errors::failure passes through, whether the file is missing or is not media.
    EXPECT_THROW(audio_track_file(fixture("not_media.txt"), nullptr, false), errors::failure);
}

TEST(AudioTrackFileLoop, ReadingPastTheEndStartsOver) {
    std::vector<float> once;
    audio_track_file plain(fixture("tone_2500ms.wav"), nullptr, false);
    read_chunks(plain, 1000, &once);
    ASSERT_EQ(once.size(), 110250u * 2);

    audio_track_file track(fixture("tone_2500ms.wav"), nullptr, true);
    std::vector<float> looped;
    const std::vector<chunk_record> chunks = read_chunks(track, 1000, &looped, 6);
    // Every chunk is full across the wrap, e.g. the third covers samples 88200 to 132300, past the
    // file's 110250.
    ASSERT_EQ(chunks.size(), 6u);
    for (size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].samples, 44100);
        // Positions keep counting past the end of the file instead of restarting at 0.
        EXPECT_DOUBLE_EQ(chunks[i].position, 1000.0 * i);
    }
    // Two passes and a bit: the file, the file again, then its start.
    std::vector<float> expected = once;
    append(expected, once);
    // Six chunks are 264600 samples; after two passes of 110250 the remaining 44100 come from the
    // start, times two for the channels.
    expected.insert(expected.end(), once.begin(), once.begin() + (6 * 44100 - 2 * 110250) * 2);
    EXPECT_EQ(looped, expected);
}

TEST(AudioTrackFileSeek, SeeksByMilliseconds) {
    std::vector<float> file;
    {
        audio_track_file plain(fixture("tone_2500ms.wav"), nullptr, false);
        read_chunks(plain, 1000, &file);
    }
    const struct {
        bool loop;
        double to;
        double position;   // returned and current
        int first_sample;  // the file's sample the next chunk starts with; -1: no chunk
    } table[] = {
        {false, -5, -5, 0},        {false, 1000, 1000, 44100}, {false, 3500, 2500, -1},
        {true, 3500, 3500, 44100}, {true, 6000, 6000, 44100},  {true, 0, 0, 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.to) + (row.loop ? " looping" : ""));
        audio_track_file track(fixture("tone_2500ms.wav"), nullptr, row.loop);
        // Two 700 ms chunks first move the track to 1400 ms, so each seek starts from the middle
        // of the file.
        read_chunks(track, 700, nullptr, 2);
        // Without looping, a seek past the end stops at 2500 ms; with looping, 3500 and 6000 wrap
        // to 1000 ms into the file, sample 44100, but report the position asked for.
        EXPECT_DOUBLE_EQ(track.seek(row.to), row.position);
        EXPECT_DOUBLE_EQ(track.get_current_pos(), row.position);
        audio_data_timed_ptr chunk = track.read_audio(100);
        if (row.first_sample < 0) {
            EXPECT_FALSE(chunk);
            continue;
        }
        ASSERT_TRUE(chunk);
        EXPECT_DOUBLE_EQ(chunk->position, row.position);
        const std::vector<float> got = to_floats(*chunk->data);
        // 100 ms at 44100 is 4410 samples, 8820 floats for two channels.
        ASSERT_EQ(got.size(), 4410u * 2);
        EXPECT_EQ(got, std::vector<float>(file.begin() + row.first_sample * 2,
                                          file.begin() + (row.first_sample + 4410) * 2));
    }
}

TEST(AudioTrackFileSeek, TrackThatEndedIsReadableAfterASeek) {
    audio_track_file track(fixture("tone_2500ms.wav"), nullptr, false);
    std::vector<float> first;
    read_chunks(track, 1000, &first);
    EXPECT_FALSE(track.read_audio(1000));
    // Seeking makes a track that has already ended readable again, from the position sought.
    EXPECT_DOUBLE_EQ(track.seek(0), 0);
    std::vector<float> second;
    read_chunks(track, 1000, &second);
    EXPECT_EQ(second, first);
}

}  // namespace
