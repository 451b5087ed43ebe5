#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include "demux_support.h"
#include "ffmpeg/ff_media_splitter.h"
#include "ffmpeg/ffmpeg_input_context.h"
#include "media/buffer_input_stream.h"
#include "media/errors.h"
#include "media/media_splitter_creator.h"

using namespace quillmark;
using namespace quillmark::media;
using qmtest::demux::byte_source;
using qmtest::demux::file_bytes;
using qmtest::fixture;

namespace {

// A packet reduced to what two reads of the same input must agree on.
struct packet_record {
    int stream;
    int64_t pts;
    int64_t dts;
    int flags;
    std::string payload;

    bool operator==(const packet_record& other) const {
        return stream == other.stream && pts == other.pts && dts == other.dts && flags == other.flags &&
               payload == other.payload;
    }
};

std::vector<packet_record> read_all(media_splitter& splitter) {
    std::vector<packet_record> records;
    while (const media_packet_ptr packet = splitter.read_packet()) {
        const char* data = reinterpret_cast<const char*>(packet->get_data());
        records.push_back({packet->get_stream_index(), packet->get_pts(), packet->get_dts(), packet->get_flags(),
                           std::string(data, data + packet->get_size())});
    }
    return records;
}

// The bytes of a file that stops reading with an error (an FFmpeg code) at
// `fail_at`, like a disk or network share going away.
class failing_stream : public InputStream {
public:
    failing_stream(boost::shared_ptr<std::vector<unsigned char>> bytes, int64_t fail_at, int error)
        : bytes_(std::move(bytes)), fail_at_(fail_at), error_(error) {}

    int read(uint8_t* buffer, int size) override {
        if (position_ >= fail_at_)
            return error_;
        const int64_t n = std::min<int64_t>({size, fail_at_ - position_, this->size() - position_});
        if (n <= 0)
            return 0;
        std::memcpy(buffer, bytes_->data() + position_, static_cast<size_t>(n));
        position_ += n;
        return static_cast<int>(n);
    }
    int seek(int64_t offset, int whence) override {
        if (whence != SEEK_SET)
            return AVERROR(EINVAL);
        position_ = offset;
        return 0;
    }
    int64_t size() override { return static_cast<int64_t>(bytes_->size()); }

private:
    boost::shared_ptr<std::vector<unsigned char>> bytes_;
    int64_t position_ = 0;
    int64_t fail_at_;
    int error_;
};

// Counts what reaches it; throws from read when asked to.
class scripted_stream : public InputStream {
public:
    int result = 0;
    bool throws = false;
    int seeks = 0;

    int read(uint8_t*, int) override {
        if (throws)
            throw std::runtime_error("device gone");
        return result;
    }
    int seek(int64_t, int) override { return ++seeks, 0; }
    int64_t size() override { return 1234; }
};

// A TCP listener on 127.0.0.1 that counts the connections it gets and closes
// each at once, so a client that did connect fails fast instead of waiting.
class counting_listener {
public:
    counting_listener() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(socket_, 8) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            for (int client; (client = ::accept(socket_, nullptr, nullptr)) >= 0;) {
                ++connections_;
                ::close(client);
            }
        });
    }
    ~counting_listener() { stop(); }

    std::string url(const std::string& name) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + name; }

    // The number of connections once nothing more can arrive.
    int stop() {
        if (thread_.joinable()) {
            ::shutdown(socket_, SHUT_RDWR);
            thread_.join();
            ::close(socket_);
        }
        return connections_;
    }

private:
    int socket_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::thread thread_;
};

std::string hls_playlist(const std::string& segment) {
    return "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:3.0,\n" + segment + "\n#EXT-X-ENDLIST\n";
}

// Runs the current directory elsewhere for a while.
class working_directory {
public:
    explicit working_directory(const boost::filesystem::path& folder) : previous_(boost::filesystem::current_path()) {
        boost::filesystem::current_path(folder);
    }
    ~working_directory() { boost::filesystem::current_path(previous_); }

private:
    boost::filesystem::path previous_;
};

// The error `action` throws, kept until the next call; null, with a test
// failure, when it throws nothing or something else.
template <class Error>
const Error* expect_thrown(const std::function<void()>& action) {
    static std::unique_ptr<Error> kept;
    try {
        action();
    } catch (const Error& e) {
        kept.reset(new Error(e));
        return kept.get();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "another exception: " << e.what();
        return nullptr;
    }
    ADD_FAILURE() << "nothing thrown";
    return nullptr;
}

int error_number(const boost::exception& e) {
    const int* value = boost::get_error_info<boost::errinfo_errno>(e);
    return value ? *value : 0;
}

std::string call_name(const boost::exception& e) {
    const char* const* value = boost::get_error_info<boost::errinfo_api_function>(e);
    return value ? *value : "";
}

}  // namespace

TEST(BufferInputStream, ReadsAndSeeksOverItsBytes) {
    auto bytes = boost::make_shared<std::vector<unsigned char>>();
    for (unsigned char i = 0; i < 10; ++i)
        bytes->push_back(i);
    BufferInputStream stream(bytes);
    uint8_t buffer[16] = {};
    EXPECT_EQ(10, stream.size());

    EXPECT_EQ(4, stream.read(buffer, 4));
    EXPECT_EQ(4, stream.read(buffer, 4));
    EXPECT_EQ(2, stream.read(buffer, 4));
    EXPECT_EQ(8, buffer[0]);
    EXPECT_EQ(0, stream.read(buffer, 4));

    // From the end the offset counts backwards.
    EXPECT_EQ(0, stream.seek(3, 2));
    EXPECT_EQ(3, stream.read(buffer, 10));
    EXPECT_EQ(7, buffer[0]);

    // Before the start becomes the start.
    EXPECT_EQ(0, stream.seek(20, 2));
    EXPECT_EQ(1, stream.read(buffer, 1));
    EXPECT_EQ(0, buffer[0]);

    // An unknown origin is refused and keeps the position.
    EXPECT_EQ(1, stream.seek(0, 7));
    EXPECT_EQ(1, stream.read(buffer, 1));
    EXPECT_EQ(1, buffer[0]);

    EXPECT_EQ(0, stream.seek(5, 1));
    EXPECT_EQ(1, stream.read(buffer, 1));
    EXPECT_EQ(7, buffer[0]);
}

// A position outside the data reads nothing, never bytes from before it.
TEST(BufferInputStream, PositionsOutsideTheDataReadNothing) {
    auto bytes = boost::make_shared<std::vector<unsigned char>>(10, 1);
    BufferInputStream stream(bytes);
    uint8_t buffer[16] = {};
    struct {
        int64_t offset;
        int whence;
    } seeks[] = {{-5, 0}, {-20, 1}, {10, 0}, {1000, 0}};
    for (const auto& s : seeks) {
        stream.seek(0, 0);
        stream.seek(s.offset, s.whence);
        EXPECT_EQ(0, stream.read(buffer, 4)) << "seek(" << s.offset << ", " << s.whence << ")";
    }
    stream.seek(0, 0);
    EXPECT_EQ(4, stream.read(buffer, 4));

    BufferInputStream nothing{boost::shared_ptr<std::vector<unsigned char>>()};
    EXPECT_EQ(0, nothing.size());
    EXPECT_EQ(0, nothing.read(buffer, 4));
}

TEST(BufferInputStream, ByReferenceSeesTheCallersVector) {
    std::vector<unsigned char> bytes = {1, 2, 3};
    BufferInputStream stream(bytes);
    bytes[0] = 9;
    uint8_t buffer[3] = {};
    EXPECT_EQ(3, stream.read(buffer, 3));
    EXPECT_EQ(9, buffer[0]);
}

TEST(FfmpegInputContext, SizeQueryDoesNotMoveTheStream) {
    auto stream = boost::make_shared<scripted_stream>();
    FFMPEGInputContext adapter(stream);
    EXPECT_EQ(1234, avio_size(adapter.getAvIoContext()));
    EXPECT_EQ(0, stream->seeks);
}

// FFmpeg takes a 0 from a read callback as "try again": the end must reach it
// as AVERROR_EOF, while errors pass through.
TEST(FfmpegInputContext, ReadResultsReachFfmpegAsCodes) {
    auto stream = boost::make_shared<scripted_stream>();
    FFMPEGInputContext adapter(stream);
    AVIOContext* io = adapter.getAvIoContext();
    uint8_t buffer[16];
    struct {
        const char* name;
        int result;
        bool throws;
        int expected;
    } cases[] = {
        {"bytes", 16, false, 16},
        {"end", 0, false, AVERROR_EOF},
        {"error", AVERROR(EIO), false, AVERROR(EIO)},
        {"other error", AVERROR(EACCES), false, AVERROR(EACCES)},
        {"exception", 0, true, AVERROR(EIO)},
    };
    for (const auto& c : cases) {
        stream->result = c.result;
        stream->throws = c.throws;
        EXPECT_EQ(c.expected, io->read_packet(io->opaque, buffer, sizeof buffer)) << c.name;
    }
}

struct open_failure_case {
    const char* file;
    int error;  // FFmpeg's code, negated
};

// Inputs that are not media fail at the open with the documented error, the
// FFmpeg code and the call name, from a path and from a byte source alike.
TEST(MediaSplitterOpen, NonMediaInputsFail) {
    const open_failure_case cases[] = {
        {"truncated.mp4", -AVERROR_INVALIDDATA},
        {"random.mp4", -AVERROR_INVALIDDATA},
        {"empty.mp4", -AVERROR_INVALIDDATA},
        {"not_media.txt", -AVERROR_INVALIDDATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = fixture(c.file);
        if (const errors::failure* e =
                expect_thrown<errors::failure>([&] { media_splitter_creator::create(path.c_str()); })) {
            EXPECT_STREQ("could't open file", e->what());
            EXPECT_EQ(c.error, error_number(*e));
            EXPECT_EQ("av_open_input_file", call_name(*e));
        }
        if (const errors::failure* e =
                expect_thrown<errors::failure>([&] { media_splitter_creator::create(byte_source(path), ""); })) {
            EXPECT_STREQ("could't open stream", e->what());
            EXPECT_EQ(c.error, error_number(*e));
            EXPECT_EQ("av_open_input_file", call_name(*e));
        }
    }
}

TEST(MediaSplitterOpen, MissingFileFailsWithItsErrno) {
    const std::string path = fixture("no_such_file.mp4");
    if (const errors::failure* e =
            expect_thrown<errors::failure>([&] { media_splitter_creator::create(path.c_str()); })) {
        EXPECT_STREQ("could't open file", e->what());
        EXPECT_EQ(ENOENT, error_number(*e));
    }
}

// A byte source reads exactly what the file does.
TEST(MediaSplitterOpen, ByteSourceReadsLikeTheFile) {
    for (const char* name : {"h264_aac.mp4", "tone.mp3", "h264_vorbis.mkv"}) {
        SCOPED_TRACE(name);
        const std::string path = fixture(name);
        const auto from_file = read_all(*media_splitter_creator::create(path.c_str()));
        const auto from_bytes = read_all(*media_splitter_creator::create(byte_source(path), ""));
        EXPECT_FALSE(from_file.empty());
        EXPECT_TRUE(from_file == from_bytes);
    }
}

TEST(MediaSplitterOpen, FormatNameOfAByteSource) {
    const std::string path = fixture("tone.mp3");
    const auto expected = read_all(*media_splitter_creator::create(path.c_str()));
    EXPECT_TRUE(expected == read_all(*media_splitter_creator::create(byte_source(path), "mp3")));
    // An unknown name leaves the format to probing.
    EXPECT_TRUE(expected == read_all(*media_splitter_creator::create(byte_source(path), "no_such_format")));
}

TEST(MediaSplitterOpen, FailedContextAllocationIsBadAlloc) {
    auto stream = byte_source(fixture("tone.mp3"));
    av_max_alloc(1);
    EXPECT_THROW(media_splitter_creator::create(stream, ""), errors::bad_alloc);
    av_max_alloc(INT_MAX);
}

// A path opens local files only: neither the path itself nor a playlist in it
// may make FFmpeg contact a host.
TEST(MediaSplitterProtocols, PathsNeverReachTheNetwork) {
    qmtest::TempDir folder("qm-splitter");
    counting_listener listener;
    const boost::filesystem::path playlist = folder.path() / "remote.m3u8";
    qmtest::write_file(playlist, hls_playlist(listener.url("segment.ts")));

    if (const errors::failure* e = expect_thrown<errors::failure>(
            [&] { media_splitter_creator::create(listener.url("clip.mp4").c_str()); })) {
        EXPECT_STREQ("could't open file", e->what());
        EXPECT_EQ(EINVAL, error_number(*e));
    }
    EXPECT_THROW(media_splitter_creator::create(playlist.string().c_str()), errors::failure);
    EXPECT_EQ(0, listener.stop());
}

// A byte source reaches nothing but itself, not even local files that a
// playlist or a concat list inside it names.
TEST(MediaSplitterProtocols, ByteSourcesReachNothingElse) {
    const std::string local = fixture("faststart.mp4");
    const auto hls = boost::make_shared<std::vector<unsigned char>>();
    const std::string playlist = hls_playlist(local);
    hls->assign(playlist.begin(), playlist.end());
    const std::string list = "ffconcat version 1.0\nfile 'faststart.mp4'\n";
    const auto concat = boost::make_shared<std::vector<unsigned char>>(list.begin(), list.end());

    // The concat list names the file relative to the working directory.
    working_directory in_fixtures(boost::filesystem::path(fixture("")).parent_path());
    for (const auto& source : {hls, concat}) {
        if (const errors::failure* e = expect_thrown<errors::failure>(
                [&] { media_splitter_creator::create(boost::make_shared<BufferInputStream>(source), ""); })) {
            EXPECT_STREQ("could't open stream", e->what());
        }
    }
}

TEST(MediaSplitterRead, PacketsCarryTheirStreamsLabels) {
    const auto splitter = media_splitter_creator::create(fixture("h264_aac.mp4").c_str());
    const unsigned count = splitter->get_file_info()->get_streams_count();
    ASSERT_EQ(2u, count);
    std::vector<stream_info_ptr> streams;
    for (unsigned i = 0; i < count; ++i)
        streams.push_back(splitter->get_stream_info(i));

    int packets = 0;
    while (const media_packet_ptr packet = splitter->read_packet()) {
        ++packets;
        const stream_info& stream = *streams.at(packet->get_stream_index());
        EXPECT_EQ(stream.get_decoder_info()->get_codec_type(), packet->get_media_type());
        EXPECT_EQ(stream.get_time_base(), packet->get_time_base());
        EXPECT_EQ(stream.get_frame_rate(), packet->get_frame_rate());
        EXPECT_TRUE(packet->is_valid());
    }
    EXPECT_EQ(206, packets);
}

TEST(MediaSplitterRead, EndThenSeekBackReadsAgain) {
    const auto splitter = media_splitter_creator::create(fixture("h264_aac.mp4").c_str());
    const media_packet_ptr first = splitter->read_packet();
    ASSERT_TRUE(first);
    EXPECT_FALSE(splitter->is_eof());
    while (splitter->read_packet()) {
    }
    EXPECT_TRUE(splitter->is_eof());
    EXPECT_FALSE(splitter->read_packet());
    EXPECT_TRUE(splitter->is_eof());

    splitter->seek(0);
    EXPECT_TRUE(splitter->is_eof());  // until the next read
    const media_packet_ptr again = splitter->read_packet();
    ASSERT_TRUE(again);
    EXPECT_FALSE(splitter->is_eof());
    EXPECT_EQ(first->get_dts(), again->get_dts());
    EXPECT_EQ(first->get_stream_index(), again->get_stream_index());
}

// The seek position counts microseconds from the container's start, whatever
// the streams' time bases.
TEST(MediaSplitterRead, SeekCountsMicroseconds) {
    const auto splitter = media_splitter_creator::create(fixture("h264_aac.mp4").c_str());
    splitter->seek(2000000);
    media_packet_ptr video;
    while ((video = splitter->read_packet()) && video->get_media_type() != DT_MEDIA_TYPE_VIDEO) {
    }
    ASSERT_TRUE(video);
    const double seconds = static_cast<double>(video->get_pts()) * video->get_time_base().num /
                           video->get_time_base().den;
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 2.1);
    EXPECT_TRUE(video->get_flags() & AV_PKT_FLAG_KEY);
}

TEST(MediaSplitterRead, SeekFailureIsADemuxerError) {
    // Once read past its buffer, this WAV's source cannot go back.
    class unseekable : public BufferInputStream {
    public:
        using BufferInputStream::BufferInputStream;
        int seek(int64_t, int) override { return AVERROR(ESPIPE); }
    };
    const auto splitter =
        media_splitter_creator::create(boost::make_shared<unseekable>(file_bytes(fixture("tone_s16.wav"))), "");
    read_all(*splitter);
    if (const media_splitter::error* e = expect_thrown<media_splitter::error>([&] { splitter->seek(0); })) {
        EXPECT_EQ("av_seek_frame", call_name(*e));
        EXPECT_EQ(ESPIPE, error_number(*e));
    }
}

// A source that fails in the middle is an error, never a normal end, in every
// container: otherwise a broken input would be converted as if complete.
TEST(MediaSplitterRead, ReadErrorIsNotTheEnd) {
    for (const char* name : {"faststart.mp4", "tone.mp3", "h264_vorbis.mkv", "vp8_vorbis.webm", "tone_s16.wav"}) {
        SCOPED_TRACE(name);
        const auto bytes = file_bytes(fixture(name));
        const int64_t fail_at = static_cast<int64_t>(bytes->size()) * 6 / 10;
        const auto splitter = media_splitter_creator::create(
            boost::make_shared<failing_stream>(bytes, fail_at, AVERROR(EIO)), "");
        int packets = 0;
        bool ended = false;
        const media_splitter::error* e = expect_thrown<media_splitter::error>([&] {
            while (splitter->read_packet())
                ++packets;
            ended = true;
        });
        EXPECT_FALSE(ended);
        EXPECT_FALSE(splitter->is_eof());
        EXPECT_GT(packets, 0);
        if (e) {
            EXPECT_EQ(EIO, error_number(*e));
            EXPECT_EQ("av_read_frame", call_name(*e));
            EXPECT_STREQ("quillmark sdk error", e->what());
        }
    }
}

TEST(MediaSplitterRead, EndOfAByteSourceIsTheEnd) {
    const auto bytes = file_bytes(fixture("faststart.mp4"));
    const auto splitter = media_splitter_creator::create(
        boost::make_shared<failing_stream>(bytes, static_cast<int64_t>(bytes->size()), AVERROR(EIO)), "");
    EXPECT_EQ(206u, read_all(*splitter).size());
    EXPECT_TRUE(splitter->is_eof());
}

// FLV makes its streams as their first packets arrive: taken without probing,
// the demuxer has no table entries for them and labels their packets unknown.
TEST(MediaSplitterRead, StreamsThatAppearLaterAreUnknown) {
    AVFormatContext* raw = nullptr;
    ASSERT_EQ(0, avformat_open_input(&raw, fixture("h264_aac.flv").c_str(), nullptr, nullptr));
    AVFormatContextPtr context(raw, [](AVFormatContext* c) { avformat_close_input(&c); });
    ASSERT_EQ(0u, context->nb_streams);

    ff_media_splitter splitter(context);
    int packets = 0;
    while (const media_packet_ptr packet = splitter.read_packet()) {
        ++packets;
        EXPECT_EQ(DT_MEDIA_TYPE_UNKNOWN, packet->get_media_type());
        EXPECT_EQ((dt_rational_t{0, 1}), packet->get_time_base());
        EXPECT_EQ((dt_rational_t{0, 1}), packet->get_frame_rate());
    }
    EXPECT_EQ(206, packets);
    EXPECT_EQ(2u, context->nb_streams);
}

// Reading one stream only gives exactly its packets, as a full read has them,
// in containers that index their packets and in ones that do not.
TEST(MediaSplitterRead, OneStreamOnlyGivesItsOwnPackets) {
    for (const char* file : {"h264_aac.mp4", "h264_vorbis.mkv", "h264_aac.flv"}) {
        SCOPED_TRACE(file);
        const auto all = media_splitter_creator::create(fixture(file).c_str());
        const unsigned count = all->get_file_info()->get_streams_count();
        ASSERT_EQ(2u, count);
        const std::vector<packet_record> every = read_all(*all);
        for (unsigned kept = 0; kept < count; ++kept) {
            std::vector<packet_record> expected;
            std::copy_if(every.begin(), every.end(), std::back_inserter(expected),
                         [kept](const packet_record& r) { return r.stream == static_cast<int>(kept); });
            ASSERT_FALSE(expected.empty());
            const auto one = media_splitter_creator::create(fixture(file).c_str());
            one->read_only(kept);
            EXPECT_TRUE(read_all(*one) == expected);
        }
        EXPECT_THROW(all->read_only(count), errors::invalid_argument);
    }
}

TEST(MediaSplitterStreams, IndexPastTheLastIsInvalid) {
    const auto splitter = media_splitter_creator::create(fixture("h264_aac.mp4").c_str());
    EXPECT_EQ(1, splitter->get_stream_info(1)->get_index());
    EXPECT_THROW(splitter->get_stream_info(2), errors::invalid_argument);
}
