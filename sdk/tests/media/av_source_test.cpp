// The preview source against the ffmpeg tool: sound resampled to 44100 Hz
// 16-bit stereo, pictures scaled to 640 pixels wide in RGB24, seeking, the
// sides switched on and off, what the source holds while one side goes
// unread, and the hand-over between a reading and a seeking thread.

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "audio_support.h"
#include "ffmpeg_oracle.h"
#include "media/av_source_creator.h"
#include "media/av_video_file.h"
#include "media/errors.h"
#include "media/picture_convert.h"
#include "picture_oracle.h"

using namespace quillmark;
using namespace quillmark::media;
using qmtest::fixture;
using qmtest::output_of;
using qmtest::probe_values;
using qmtest::quoted;
using qmtest::audio::snr_db;
using qmtest::picture::packed_bytes;

namespace {

const int rate = 44100;

// Same frame, different scalers: well above this.
const double same_picture_db = 30;

typedef boost::shared_ptr<av_video_file> av_video_file_ptr;

av_video_file_ptr open_file(const std::string& name) {
    return boost::make_shared<av_video_file>(fixture(name).c_str());
}

std::vector<int16_t> s16_of(const std::string& bytes) {
    std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return samples;
}

void append(std::vector<int16_t>& to, const audio_data& block) {
    const int16_t* first = reinterpret_cast<const int16_t*>(block.get_raw_data());
    to.insert(to.end(), first, first + block.get_samples_count() * block.get_channels_count());
}

std::vector<float> floats_of(const std::vector<int16_t>& samples) {
    std::vector<float> result(samples.size());
    std::transform(samples.begin(), samples.end(), result.begin(), [](int16_t s) { return s / 32768.0f; });
    return result;
}

// What the ffmpeg tool makes of the file's first audio stream at 44100 Hz stereo.
std::vector<int16_t> ffmpeg_s16(const std::string& name) {
    return s16_of(qmtest::ffmpeg_audio(fixture(name), "-ar 44100 -ac 2 -f s16le"));
}

std::string probe(const std::string& name, const std::string& stream, const std::string& entries) {
    return probe_values("-select_streams " + stream + " -show_entries " + entries, fixture(name));
}

// A stream's duration in ms; the container's when the stream states none.
double probed_duration(const std::string& name, const std::string& stream) {
    std::string text = probe(name, stream, "stream=duration");
    if (text.find("N/A") != std::string::npos)
        text = probe_values("-show_entries format=duration", fixture(name));
    return std::stod(text) * 1000;
}

int probed_packets(const std::string& name, const std::string& stream) {
    const std::string text = probe(name, stream, "packet=size");
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The longest audio packet of the file, in samples at 44100 Hz.
int longest_packet(const std::string& name) {
    std::istringstream lines(probe(name, "a:0", "packet=duration_time"));
    double longest = 0;
    for (std::string line; std::getline(lines, line);)
        longest = std::max(longest, std::stod(line));
    return static_cast<int>(std::ceil(longest * rate));
}

struct block_record {
    int samples;
    double position;
    double duration;
};

// What one side of the source has pulled, and the most it held meanwhile.
struct pulled {
    std::vector<int16_t> samples;
    std::vector<block_record> blocks;
    size_t most_video_packets = 0;
    size_t most_audio_packets = 0;
    int most_audio_samples = 0;
};

void note_holdings(const av_video_file& file, pulled& into) {
    into.most_video_packets = std::max(into.most_video_packets, file.get_video_packets_count());
    into.most_audio_packets = std::max(into.most_audio_packets, file.get_audio_packets_count());
    into.most_audio_samples = std::max(into.most_audio_samples, file.get_audio_samples_count());
}

pulled read_sound(av_video_file& file, double ms, int limit = 1 << 30) {
    pulled result;
    audio_source* audio = file.audio();
    while (static_cast<int>(result.blocks.size()) < limit) {
        const auto block = audio->read_audio(ms);
        note_holdings(file, result);
        if (!block)
            break;
        EXPECT_EQ(block->data->get_sample_format(), DT_SAMPLE_FMT_S16);
        EXPECT_EQ(block->data->get_channels_count(), 2);
        EXPECT_EQ(block->data->get_channel_layout(), 3);
        result.blocks.push_back({block->data->get_samples_count(), block->position, block->duration});
        append(result.samples, *block->data);
    }
    return result;
}

// Where `ours` begins in `reference`, in samples per channel, searched from
// `from` to `to` by the best normalised correlation. The first samples after
// a seek may carry the decoder's start-up, so the comparison begins later.
QM_SINGLE_THREADED_ARITHMETIC long where_in(const std::vector<float>& ours, const std::vector<float>& reference,
                                            long from, long to) {
    const size_t skip = 2048, length = 4096;
    EXPECT_GE(ours.size(), 2 * (skip + length));
    long best = from - 1;
    double best_score = -2;
    for (long offset = std::max(0L, from); offset <= to; ++offset) {
        const size_t start = 2 * (static_cast<size_t>(offset) + skip);
        if (start + 2 * length > reference.size())
            break;
        double product = 0, ours_energy = 0, reference_energy = 0;
        for (size_t i = 0; i < 2 * length; ++i) {
            const double a = ours[2 * skip + i], b = reference[start + i];
            product += a * b;
            ours_energy += a * a;
            reference_energy += b * b;
        }
        const double score = product / std::sqrt(ours_energy * reference_energy + 1e-30);
        if (score > best_score) {
            best_score = score;
            best = offset;
        }
    }
    // Resampling from another rate shifts the samples by a fraction of one.
    EXPECT_GT(best_score, 0.95) << "no place in the reference matches";
    return best;
}

// The ffmpeg tool's pictures of a file scaled to width x height in RGB24,
// every decoded picture kept.
std::unique_ptr<qmtest::picture::picture_stream> ffmpeg_pictures(const std::string& name, int width, int height) {
    return std::make_unique<qmtest::picture::picture_stream>(
        "ffmpeg -nostdin -v error -i " + quoted(fixture(name)) + " -map 0:v:0 -fps_mode passthrough -vf scale=" +
            std::to_string(width) + ":" + std::to_string(height) + ":flags=bicubic -pix_fmt rgb24 -f rawvideo -",
        static_cast<size_t>(width) * height * 3);
}

}  // namespace

TEST(AvSourceOpen, SidesFollowTheFilesStreams) {
    const struct {
        const char* file;
        bool audio;
        bool video;
        int height;  // of the 640-wide pictures
    } table[] = {
        {"h264_aac.mp4", true, true, 480},  // 320 x 240, scaled up
        {"thumb_1080p.mp4", false, true, 360},
        {"video_720x576.mp4", false, true, 512},
        {"video_854x480.mp4", false, true, 359},  // 359.7, truncated
        {"vp8_vorbis.webm", true, true, 480},
        {"tone.mp3", true, false, 0},
        {"cover.mp3", true, true, 480},  // the cover picture's stream, 64 x 48
        {"tone_s16.wav", true, false, 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.file);
        const av_source_ptr source = av_source_creator::create(fixture(row.file).c_str());
        ASSERT_EQ(source->audio() != nullptr, row.audio);
        ASSERT_EQ(source->video() != nullptr, row.video);
        if (audio_source* audio = source->audio()) {
            EXPECT_TRUE(audio->enabled());
            EXPECT_EQ(audio->get_current_pos(), 0);
            EXPECT_NEAR(audio->get_duration(), probed_duration(row.file, "a:0"), 1.0);
            const audio_format_ptr format = audio->get_audio_format();
            EXPECT_EQ(format->get_sample_rate(), rate);
            EXPECT_EQ(format->get_sample_format(), DT_SAMPLE_FMT_S16);
            EXPECT_EQ(format->get_channels_count(), 2);
            EXPECT_EQ(format->get_channel_layout(), 3);
        }
        if (video_source* video = source->video()) {
            EXPECT_TRUE(video->enabled());
            EXPECT_NEAR(video->get_duration(), probed_duration(row.file, "v:0"), 1.0);
            EXPECT_EQ(video->get_video_format()->get_width(), 640);
            EXPECT_EQ(video->get_video_format()->get_height(), row.height);
            EXPECT_EQ(video->get_video_format()->get_pix_fmt(), DT_PIX_FMT_RGB24);
            const std::string frame_rate = probe(row.file, "v:0", "stream=r_frame_rate");
            const size_t slash = frame_rate.find('/');
            EXPECT_DOUBLE_EQ(video->get_frame_rate(),
                             std::stod(frame_rate.substr(0, slash)) / std::stod(frame_rate.substr(slash + 1)));
        }
        // The file source takes no settings.
        source->apply_settings(media_settings::create("gain", 0.5));
        source->apply_settings(media_settings_ptr());
    }
}

TEST(AvSourceOpen, RefusesWhatItCannotOpen) {
    const struct {
        const char* file;
        const char* why;
    } failures[] = {
        {"no_such_file.mp4", "missing"},
        {"not_media.txt", "not media"},
        {"empty.mp4", "empty"},
    };
    for (const auto& row : failures) {
        SCOPED_TRACE(row.why);
        EXPECT_THROW(av_source_creator::create(fixture(row.file).c_str()), errors::failure);
    }
    // Its video stream reports no picture size, which no picture can be scaled from.
    EXPECT_THROW(av_source_creator::create(fixture("no_picture_size.ts").c_str()), picture_convert::error);
}

// Every sample of the stream comes out, the decoder's and the resampler's
// tails included.
TEST(AvSourceAudio, MatchesTheFfmpegToolAt44kStereo) {
    const char* table[] = {
        "h264_aac.mp4",      // AAC at 44100 Hz: only the sample format changes
        "vp8_vorbis.webm",   // 48000 Hz
        "tone.mp3",
        "cover.mp3",         // a cover picture's stream beside the sound
        "surround_51.m4a",   // 5.1 mixed down
        "tone_u8_mono.wav",  // 22050 Hz mono, 8-bit
        "tone_96k.flac",
        "tone_wmav2.wma",    // its decoder keeps the last frame until drained
        "noise_48k_stereo.wav",
    };
    for (const char* file : table) {
        SCOPED_TRACE(file);
        const av_video_file_ptr source = open_file(file);
        if (source->video())
            source->video()->enabled(false);
        const pulled ours = read_sound(*source, 100);
        const std::vector<int16_t> reference = ffmpeg_s16(file);
        // Both flush libswresample at the end; a resampler left unflushed
        // would keep about sixteen samples.
        EXPECT_NEAR(static_cast<double>(ours.samples.size()) / 2, static_cast<double>(reference.size()) / 2, 2);
        EXPECT_GE(snr_db(floats_of(ours.samples), floats_of(reference)), 60.0);
    }
}

TEST(AvSourceAudio, BlocksHaveTheAskedLengthAndFollowOneAnother) {
    const struct {
        double ms;
        int samples;
    } table[] = {
        {100, 4410},
        {10, 441},       // 441.0 + 0.5, truncated
        {33.3, 1469},    // 1468.53 + 0.5, truncated
        {1000, 44100},
    };
    const std::vector<int16_t> reference = ffmpeg_s16("tone_2500ms.wav");
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.ms) + " ms");
        const av_video_file_ptr source = open_file("tone_2500ms.wav");
        const pulled ours = read_sound(*source, row.ms);
        ASSERT_FALSE(ours.blocks.empty());
        double position = 0;
        for (size_t i = 0; i < ours.blocks.size(); ++i) {
            if (i + 1 < ours.blocks.size()) {
                EXPECT_EQ(ours.blocks[i].samples, row.samples) << "block " << i;
            }
            EXPECT_DOUBLE_EQ(ours.blocks[i].duration, ours.blocks[i].samples * 1000.0 / rate);
            EXPECT_DOUBLE_EQ(ours.blocks[i].position, position);
            position += ours.blocks[i].duration;
        }
        EXPECT_GT(ours.blocks.back().samples, 0);
        EXPECT_LE(ours.blocks.back().samples, row.samples);
        EXPECT_DOUBLE_EQ(source->audio()->get_current_pos(), position);
        EXPECT_EQ(ours.samples, reference);
        // Past the end.
        EXPECT_FALSE(source->audio()->read_audio(row.ms));
    }
    const av_video_file_ptr source = open_file("tone_2500ms.wav");
    EXPECT_FALSE(source->audio()->read_audio(0));
    EXPECT_FALSE(source->audio()->read_audio(-100));
    EXPECT_FALSE(source->audio()->read_audio(std::nan("")));
    EXPECT_THROW(source->seek(std::nan("")), errors::invalid_argument);
    EXPECT_THROW(source->seek(HUGE_VAL), errors::invalid_argument);
    EXPECT_DOUBLE_EQ(source->audio()->skip(1000), 1000);
    EXPECT_DOUBLE_EQ(source->audio()->get_current_pos(), 1000);
}

TEST(AvSourceAudio, SeekStartsTheSoundAtTheTarget) {
    // Each file's seeks follow one another on one source.
    const struct {
        const char* file;
        double target;
        const char* why;
    } table[] = {
        {"long_noise.mp4", 3100, "a second past a key frame"},
        {"long_noise.mp4", 7777, "just before a key frame"},
        {"long_noise.mp4", 1000, "backwards"},
        {"long_noise.mp4", 15020, "forwards again"},
        {"long_noise.mp4", 18500, "past the last key frame"},
        {"noise_48k_stereo.wav", 1234, "resampled"},
        {"noise_48k_stereo.wav", 200, "resampled, backwards"},
    };
    std::map<std::string, std::vector<float>> references;
    std::map<std::string, av_video_file_ptr> sources;
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.file) + " to " + std::to_string(row.target) + ": " + row.why);
        std::vector<float>& reference = references[row.file];
        if (reference.empty())
            reference = floats_of(ffmpeg_s16(row.file));
        av_video_file_ptr& source = sources[row.file];
        if (!source)
            source = open_file(row.file);
        // What was read before the seek must not come out after it.
        ASSERT_EQ(read_sound(*source, 100, 3).blocks.size(), 3u);
        source->seek(row.target);
        EXPECT_DOUBLE_EQ(source->audio()->get_current_pos(), row.target);
        const auto first = source->audio()->read_audio(300);
        ASSERT_TRUE(first);
        EXPECT_DOUBLE_EQ(first->position, row.target);
        std::vector<int16_t> samples;
        append(samples, *first->data);

        // What is decoded before the target is dropped: the block starts on it,
        // not merely within the packet that holds it.
        const long target = std::lround(row.target * rate / 1000);
        const long packet = longest_packet(row.file);
        EXPECT_NEAR(where_in(floats_of(samples), reference, target - 3 * packet, target + 3 * packet), target, 2);
    }
}

TEST(AvSourceAudio, ReadsAgainAfterTheEndOnceSought) {
    const av_video_file_ptr source = open_file("h264_aac.mp4");
    source->video()->enabled(false);
    const pulled first = read_sound(*source, 250);
    EXPECT_FALSE(source->audio()->read_audio(250));
    source->seek(0);
    EXPECT_EQ(source->audio()->get_current_pos(), 0);
    const pulled again = read_sound(*source, 250);
    ASSERT_FALSE(again.blocks.empty());
    EXPECT_EQ(again.blocks.front().position, 0);
    EXPECT_EQ(again.samples.size(), first.samples.size());
    EXPECT_GE(snr_db(floats_of(again.samples), floats_of(first.samples)), 60.0);
}

// Past the end nothing comes out, not even what a decoder keeps for the end;
// a seek back reads again.
TEST(AvSourceAudio, SeekPastTheEndGivesNothing) {
    const struct {
        const char* file;
        double target;
    } table[] = {
        {"long_noise.mp4", 25000},
        {"tone_wmav2.wma", 5000},
        {"tone_2500ms.wav", 2600},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.file);
        const av_video_file_ptr source = open_file(row.file);
        source->seek(row.target);
        EXPECT_DOUBLE_EQ(source->audio()->get_current_pos(), row.target);
        EXPECT_FALSE(source->audio()->read_audio(100));
        source->seek(0);
        const auto block = source->audio()->read_audio(100);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->data->get_samples_count(), 4410);
        EXPECT_EQ(block->position, 0);
    }
}

TEST(AvSourceAudio, SwitchedOffItGivesNothingAndQueuesNothing) {
    const av_video_file_ptr source = open_file("h264_aac.mp4");
    audio_source* audio = source->audio();
    video_source* video = source->video();
    // Pictures demux the sound that lies between them.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(video->read_video());
    ASSERT_GT(source->get_audio_packets_count(), 0u);

    audio->enabled(false);
    EXPECT_FALSE(audio->enabled());
    EXPECT_EQ(source->get_audio_packets_count(), 0u);
    EXPECT_FALSE(audio->read_audio(100));
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(video->read_video());
    EXPECT_EQ(source->get_audio_packets_count(), 0u);

    // On again: the sound goes on from where the file is, its position from
    // where it was.
    audio->enabled(true);
    const auto block = audio->read_audio(100);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->data->get_samples_count(), 4410);
    EXPECT_EQ(block->position, 0);
}

// Reading all the sound of a 20 s video: a picture side left on keeps every
// picture's packet; switched off, the source holds no more than one block and
// a packet's worth of sound.
TEST(AvSourceMemory, AnUnreadSideSwitchedOffHoldsNothing) {
    const char* file = "long_noise.mp4";
    const int video_packets = probed_packets(file, "v:0");
    ASSERT_GT(video_packets, 400);
    const int packet = longest_packet(file);
    const struct {
        const char* why;
        double switch_off_after;  // ms of sound read before the picture side goes off; < 0: never
        size_t final_video_packets;
    } table[] = {
        {"left on", -1, static_cast<size_t>(video_packets)},
        {"off from the start", 0, 0},
        {"off after 5 s", 5000, 0},
    };
    std::vector<int16_t> whole;
    for (const auto& row : table) {
        SCOPED_TRACE(row.why);
        const av_video_file_ptr source = open_file(file);
        pulled before;
        if (row.switch_off_after > 0) {
            before = read_sound(*source, row.switch_off_after, 1);
            EXPECT_GT(before.most_video_packets, 100u);
        }
        if (row.switch_off_after >= 0)
            source->video()->enabled(false);
        EXPECT_LE(source->get_video_packets_count(), row.final_video_packets);
        pulled after = read_sound(*source, 100);
        EXPECT_EQ(source->get_video_packets_count(), row.final_video_packets);
        if (row.switch_off_after >= 0) {
            EXPECT_EQ(after.most_video_packets, 0u);
            EXPECT_LE(after.most_audio_packets, 1u);
            EXPECT_LE(after.most_audio_samples, 4410 + packet);
        }
        before.samples.insert(before.samples.end(), after.samples.begin(), after.samples.end());
        if (whole.empty())
            whole = before.samples;
        else
            EXPECT_EQ(before.samples, whole) << "the sound does not depend on the picture side";
        // A seek drops what was queued; what remains was read to find where
        // the sound starts.
        source->seek(0);
        EXPECT_LT(source->get_video_packets_count(), 5u);
    }
}

TEST(AvSourceVideo, PicturesMatchTheFfmpegToolAt640Wide) {
    const struct {
        const char* file;
        int height;
    } table[] = {
        {"thumb_1080p.mp4", 360},
        {"video_720x576.mp4", 512},
        {"h264_aac.mp4", 480},
        {"video_854x480.mp4", 359},
        {"vp8_vorbis.webm", 480},
        // Both pictures are held for reordering until the end of the file.
        {"two_frames.mp4", 480},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.file);
        const av_video_file_ptr source = open_file(row.file);
        if (source->audio())
            source->audio()->enabled(false);
        const auto reference = ffmpeg_pictures(row.file, 640, row.height);
        long count = 0;
        while (const auto picture = source->video()->read_video()) {
            const std::string* expected = reference->next();
            ASSERT_TRUE(expected) << "the ffmpeg tool has " << count << " pictures";
            EXPECT_EQ(picture->data->get_width(), 640);
            EXPECT_EQ(picture->data->get_height(), row.height);
            EXPECT_EQ(picture->data->get_pixel_format(), DT_PIX_FMT_RGB24);
            EXPECT_EQ(source->video()->get_current_pos(), picture->position);
            EXPECT_GT(qmtest::picture::psnr(packed_bytes(*picture->data), *expected), same_picture_db)
                << "picture " << count;
            ++count;
        }
        EXPECT_FALSE(reference->next()) << "the ffmpeg tool has more than " << count << " pictures";
        reference->finish();
        EXPECT_EQ(count, qmtest::oracle::decoded_pictures(fixture(row.file)));
        EXPECT_FALSE(source->video()->read_video());
    }
}

// The converter is made for the size and format the stream announces; the
// pictures after a change are scaled by one made for them, each at its own
// aspect ratio.
TEST(AvSourceVideo, SizeOrFormatChangingMidwayIsScaledPictureByPicture) {
    const struct {
        const char* part;
        int height;
    } parts[] = {
        {"size_change_1.ts", 480},  // 320 x 240, yuv420p
        {"size_change_2.ts", 523},  // 176 x 144
        {"size_change_3.ts", 523},  // 176 x 144, yuv444p
    };
    const av_video_file_ptr source = open_file("size_change.ts");
    EXPECT_EQ(source->video()->get_video_format()->get_height(), 480);
    for (const auto& part : parts) {
        SCOPED_TRACE(part.part);
        const auto reference = ffmpeg_pictures(part.part, 640, part.height);
        for (int i = 0; i < 10; ++i) {
            const std::string* expected = reference->next();
            ASSERT_TRUE(expected) << "the ffmpeg tool has " << i << " pictures";
            const auto picture = source->video()->read_video();
            ASSERT_TRUE(picture) << "picture " << i;
            EXPECT_EQ(picture->data->get_width(), 640);
            ASSERT_EQ(picture->data->get_height(), part.height);
            EXPECT_GT(qmtest::picture::psnr(packed_bytes(*picture->data), *expected), same_picture_db)
                << "picture " << i;
        }
        EXPECT_FALSE(reference->next()) << "the ffmpeg tool has more than 10 pictures";
        reference->finish();
    }
    EXPECT_FALSE(source->video()->read_video());
}

TEST(AvSourceVideo, SkipReadsPicturesUntilTheirDurationsAddUp) {
    const av_video_file_ptr source = open_file("h264_aac.mp4");
    source->audio()->enabled(false);
    // 25 pictures a second: 200 ms are five pictures, the last at 160 ms.
    EXPECT_DOUBLE_EQ(source->video()->skip(200), 160);
    const auto next = source->video()->read_video();
    ASSERT_TRUE(next);
    EXPECT_DOUBLE_EQ(next->position, 200);
    source->video()->enabled(false);
    EXPECT_FALSE(source->video()->read_video());
    EXPECT_DOUBLE_EQ(source->video()->skip(200), 200);
}

// The player reads sound on its output thread and seeks from another only
// once the output has stopped; the durations and formats it reads from any
// thread at any time.
TEST(AvSourceThreads, ReaderAndSeekerHandOverTheSourceAsThePlayerDoes) {
    const av_source_ptr source = av_source_creator::create(fixture("long_noise.mp4").c_str());
    source->video()->enabled(false);
    const double targets[] = {12000, 500, 19000, 4000, 8000};
    const int blocks_between = 5;

    std::mutex mutex;
    std::condition_variable changed;
    bool stopped = false;
    bool finished = false;
    std::vector<double> first_positions;
    std::vector<double> positions_after_seek;

    std::thread output([&] {
        for (size_t turn = 0; turn <= std::size(targets); ++turn) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return !stopped; });
            }
            for (int i = 0; i < blocks_between; ++i) {
                const auto block = source->audio()->read_audio(50);
                if (i == 0)
                    first_positions.push_back(block ? block->position : -1);
            }
            std::lock_guard<std::mutex> lock(mutex);
            stopped = true;
            changed.notify_all();
        }
    });
    std::thread watcher([&] {
        const audio_format_ptr format = source->audio()->get_audio_format();
        for (;;) {
            EXPECT_EQ(source->audio()->get_audio_format(), format);
            EXPECT_DOUBLE_EQ(source->audio()->get_duration(), 20000);
            EXPECT_EQ(source->video()->get_video_format()->get_width(), 640);
            EXPECT_DOUBLE_EQ(source->video()->get_frame_rate(), 25);
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (finished)
                    return;
            }
            std::this_thread::yield();
        }
    });
    for (double target : targets) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stopped; });
        source->seek(target);
        positions_after_seek.push_back(source->audio()->get_current_pos());
        stopped = false;
        changed.notify_all();
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stopped; });
        finished = true;
    }
    output.join();
    watcher.join();

    ASSERT_EQ(first_positions.size(), std::size(targets) + 1);
    EXPECT_EQ(first_positions[0], 0);
    for (size_t i = 0; i < std::size(targets); ++i) {
        EXPECT_EQ(positions_after_seek[i], targets[i]);
        EXPECT_EQ(first_positions[i + 1], targets[i]);
    }
}
