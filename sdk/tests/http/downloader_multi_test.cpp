// The resuming file download against peers that break, refuse and answer
// ranges: scripted sequences for exact requests, nginx behind a relay that
// drops the connection for a large file, and python's http.server, which
// knows no ranges.

#include <sys/resource.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "core/dt_log.h"
#include "core/hash_output_stream.h"
#include "http/file_output_stream.h"
#include "http/file_stream_lazy.h"
#include "http/http_application_context.h"
#include "http/http_connection_settings.h"
#include "http/http_downloader_multi.h"
#include "http/output_stream_notifier.h"
#include "http/string_output_stream.h"
#include "peers.h"
#include "sequence_peer.h"
#include "support/test_support.h"
#include "support/waiting.h"

namespace {

using quillmark::OutputStream;
using quillmark::http::DownloadFileEvent;
using quillmark::http::HttpApplicationContext;
using quillmark::http::HttpDownloader;
using quillmark::http::MaxUint64;
using qmtest::SequencePeer;
using qmtest::SequenceReply;
namespace fs = boost::filesystem;

using qmtest::peers;

// The file events and progress calls of one download, as its callbacks saw them.
class Record {
public:
    // The callback captures a copy of the shared State, not `this`, so it stays valid while the
    // download's thread calls it; copies of a Record (see the tests that keep one past the
    // download) share that same State.
    std::function<void(DownloadFileEvent)> onFileEvent() {
        return [state = state_](DownloadFileEvent event) {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->events.push_back(event);
            state->changed.notify_all();
        };
    }
    std::function<void(unsigned long long, unsigned long long)> onProgress() {
        return [state = state_](unsigned long long position, unsigned long long size) {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->progress.emplace_back(position, size);
            state->changed.notify_all();
        };
    }

    // The events once one that ends the download has come.
    std::vector<DownloadFileEvent> ended() {
        // Waits for the first event that isEnding accepts and returns every event recorded so far,
        // so a test compares the whole sequence up to the end.
        return waitFor([](const State& s) { return std::any_of(s.events.begin(), s.events.end(), isEnding); });
    }
    std::vector<DownloadFileEvent> waitForEvent(DownloadFileEvent event) {
        return waitFor([event](const State& s) { return std::count(s.events.begin(), s.events.end(), event) > 0; });
    }
    void waitForProgress() {
        waitFor([](const State& s) { return !s.progress.empty(); });
    }
    // The predicate is always true: this takes a snapshot under the lock without waiting.
    std::vector<DownloadFileEvent> events() { return waitFor([](const State&) { return true; }); }
    std::vector<std::pair<unsigned long long, unsigned long long>> progress() {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->progress;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<DownloadFileEvent> events;
        std::vector<std::pair<unsigned long long, unsigned long long>> progress;
    };

    // Every event but Started and Paused ends a download: Completed, Failed, WriteFailed and
    // Cancelled.
    static bool isEnding(DownloadFileEvent event) {
        return event != DownloadFileEvent::Started && event != DownloadFileEvent::Paused;
    }

    template <class Predicate>
    std::vector<DownloadFileEvent> waitFor(Predicate predicate) {
        std::unique_lock<std::mutex> lock(state_->mutex);
        // The predicate is evaluated under the mutex on each notify. On time-out the EXPECT fails
        // the test, but the events seen so far are still returned so the comparison that follows
        // shows what arrived.
        EXPECT_TRUE(state_->changed.wait_for(lock, qmtest::kGenerous, [&] { return predicate(*state_); }));
        return state_->events;
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

using Events = std::vector<DownloadFileEvent>;
// Short names so expected sequences read as Events{Started, Completed}.
const auto Started = DownloadFileEvent::Started;
const auto Paused = DownloadFileEvent::Paused;
const auto Completed = DownloadFileEvent::Completed;
const auto Failed = DownloadFileEvent::Failed;
const auto WriteFailed = DownloadFileEvent::WriteFailed;
const auto Cancelled = DownloadFileEvent::Cancelled;

// A sink of its own: a string, readable while the download runs.
class TextSink : public OutputStream {
public:
    // Accepts every byte and reports the full size; the mutex lets the test read text() while the
    // download's I/O thread is writing.
    unsigned long write(unsigned long size, char* data) override {
        std::lock_guard<std::mutex> lock(mutex_);
        text_.append(data, size);
        return size;
    }
    void close() override {}
    void flush() override {}
    std::string text() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

// The warning channel of the stream log, kept while the object lives.
class Warnings {
public:
    // Sends warnings to a string for the object's lifetime and restores std::cout afterwards, so
    // it must outlive any download whose warnings a test inspects.
    Warnings() { quillmark::dt_log_warning.reset(&text_); }
    ~Warnings() { quillmark::dt_log_warning.reset(&std::cout); }
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
};

// The Content-Length comes from `length`, not from the body, so a shorter body yields a cut
// answer. For example, 400 pattern bytes under a length of 900 leaves 500 bytes missing. `fields`
// must end each field with CRLF, or be empty.
std::string response(const std::string& status, const std::string& fields, const std::string& body,
                     std::size_t length) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(length) + "\r\n" + fields + "\r\n" + body;
}

// Bytes [first, last] of a resource of `total` pattern bytes as a 206 answer.
std::string partial(unsigned long long first, unsigned long long last, unsigned long long total) {
    // For example, partial(400, 899, 900) sends "Content-Range: bytes 400-899/900", Content-Length
    // 500, and the 500 pattern bytes that start at offset 400.
    return response("206 Partial Content",
                    "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                        std::to_string(total) + "\r\n",
                    peers().pattern(first, last - first + 1), last - first + 1);
}

// Owns its own context, so each download has its own I/O thread. Members are built in declaration
// order, with the handle last, and destroyed in reverse, so the handle goes before the record and
// the context.
struct MultiDownload {
    MultiDownload(const std::string& url, boost::shared_ptr<OutputStream> sink, unsigned long long offset = 0,
             unsigned long long length = MaxUint64, std::int64_t readTimeoutMs = 0)
        : context({}) {
        // Zero keeps the context's default read time-out.
        if (readTimeoutMs)
            context.connectionSettings()->readTimeoutMs = readTimeoutMs;
        // `offset` is where the sink's bytes already end, and a MaxUint64 `length` means "to the
        // end of the resource".
        handle = quillmark::http::CreateDownloaderMulti(context, url, {}, {}, std::move(sink), record.onFileEvent(),
                                                        record.onProgress(), offset, length);
    }

    HttpApplicationContext context;
    Record record;
    boost::shared_ptr<HttpDownloader> handle;
};

TEST(DownloaderMulti, AWholeAnswerCompletesAtItsEndWithoutARange) {
    SequencePeer peer({{response("200 OK", "", peers().pattern(0, 900), 900)}});
    const auto sink = boost::make_shared<TextSink>();
    MultiDownload download(peer.url(), sink);
    EXPECT_EQ(download.record.ended(), (Events{Started, Completed}));
    // One entry per request, empty when it had no Range field: a download from offset 0 asks for
    // the whole resource.
    EXPECT_EQ(peer.field("Range"), std::vector<std::string>{""});
    EXPECT_TRUE(sink->text() == peers().pattern(0, 900));
    const auto progress = download.record.progress();
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.back(), std::make_pair(900ull, 900ull));
    // The final (900, 900) call comes twice, once as the last bytes arrive and once right before
    // Completed.
    EXPECT_EQ(progress[progress.size() - 2], progress.back()) << "a last call just before Completed";
    for (const auto& [position, size] : progress)
        EXPECT_EQ(size, 900u);
}

struct Break {
    const char* name;
    std::vector<SequenceReply> replies;
    std::vector<std::string> ranges;
    std::int64_t readTimeoutMs;
};

// A break goes on from the first missing byte, and the request after the last
// byte completes the download whatever it is answered.
TEST(DownloaderMulti, ABrokenTransferGoesOnFromTheFirstMissingByte) {
    const std::string cutAt400 = response("200 OK", "", peers().pattern(0, 400), 900);
    // Drops the last 300 of the 500 body bytes, so only bytes 400..599 arrive and the next request
    // must start at 600.
    const std::string rangeCutAt600 = partial(400, 899, 900).substr(0, partial(400, 899, 900).size() - 300);
    // Each sequence ends with a "bytes=900-" request, one past the last byte of the 900.
    const std::vector<Break> cases = {
        {"the first answer is cut", {{cutAt400}, {partial(400, 899, 900)}}, {"", "bytes=400-", "bytes=900-"}, 0},
        // A time-out's late events (the interrupted read's own) must not end the running request.
        {"the first answer stalls until a time-out",
         {{cutAt400, true}, {partial(400, 899, 900)}},
         {"", "bytes=400-", "bytes=900-"},
         300},
        // The range reached to the end of the resource, the bytes did not.
        {"the range to the end is cut",
         {{cutAt400}, {rangeCutAt600}, {partial(600, 899, 900)}},
         {"", "bytes=400-", "bytes=600-", "bytes=900-"},
         0},
    };
    // Every case gets a fresh peer and sink, so ranges and text are not carried over from the
    // previous case.
    for (const Break& c : cases) {
        SCOPED_TRACE(c.name);
        SequencePeer peer(c.replies);
        const auto sink = boost::make_shared<TextSink>();
        MultiDownload download(peer.url(), sink, 0, MaxUint64, c.readTimeoutMs);
        EXPECT_EQ(download.record.ended(), (Events{Started, Completed}));
        EXPECT_EQ(peer.field("Range"), c.ranges);
        EXPECT_TRUE(sink->text() == peers().pattern(0, 900));
        // The size is the latest response's Content-Length.
        EXPECT_EQ(download.record.progress().back().first, 900u);
    }
}

// `size` is the resource's total, `length` is the download's length argument, and `ranges` are the
// inclusive byte ranges expected, in order.
struct Chunking {
    unsigned long long size;
    unsigned long long length;
    std::vector<std::pair<unsigned long long, unsigned long long>> ranges;
};

// Chunks of length + 1 bytes, each from the first missing byte; a remainder of
// at most 1024 bytes joins the request before it.
TEST(DownloaderMulti, AFiniteLengthGoesInChunks) {
    // The chunk rule traced: for 5000 by 1000, chunks run 0-1000, 1001-2001, 2002-3002, and
    // 3003-4003 would leave 996 bytes, so 3003-4999 is asked instead. For 3000 by 999, 1000-1999
    // would leave 1000, so 1000-2999 is asked. For 250 by 100, the first request is 0-100 even
    // though only 149 bytes follow: the first chunk is not merged.
    const std::vector<Chunking> cases = {
        {250, 100, {{0, 100}, {101, 249}}},
        {5000, 1000, {{0, 1000}, {1001, 2001}, {2002, 3002}, {3003, 4999}}},
        {3000, 999, {{0, 999}, {1000, 2999}}},
        {5000, 1500, {{0, 1500}, {1501, 3001}, {3002, 4999}}},
    };
    for (const Chunking& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes by " + std::to_string(c.length));
        std::vector<SequenceReply> replies;
        std::vector<std::string> asked;
        for (const auto& [first, last] : c.ranges) {
            replies.push_back({partial(first, last, c.size)});
            // Unlike a break, no request follows the last chunk: the expected list has exactly one
            // entry per reply.
            asked.push_back("bytes=" + std::to_string(first) + "-" + std::to_string(last));
        }
        SequencePeer peer(replies);
        const auto sink = boost::make_shared<TextSink>();
        MultiDownload download(peer.url(), sink, 0, c.length);
        EXPECT_EQ(download.record.ended(), (Events{Started, Completed}));
        EXPECT_EQ(peer.field("Range"), asked);
        EXPECT_TRUE(sink->text() == peers().pattern(0, c.size));
    }
}

// `requests` is how many requests the peer must have seen; `warning` is text the warning log must
// contain (empty always matches).
struct Refusal {
    const char* name;
    std::vector<SequenceReply> replies;
    unsigned long long offset;
    Events events;
    std::size_t requests;
    const char* warning;
};

TEST(DownloaderMulti, RefusedAnswersEndTheDownloadAndLeaveTheSinkAlone) {
    const std::string notFound = response("404 Not Found", "", "", 0);
    const std::string headerOnly = response("200 OK", "", "", 900);
    // A 416 at offset 900 counts as complete, with the end position printed as MaxUint64 (2^64-1).
    // Three answers that each promise 900 bytes but carry none end as Failed after the third
    // request, while an error status or a misplaced start fails at once, before Started.
    const std::vector<Refusal> cases = {
        {"an error status", {{notFound}}, 0, {Failed}, 1, ":404("},
        // Appending the whole resource after the bytes the sink holds would corrupt it.
        {"a 200 to a ranged request", {{response("200 OK", "", peers().pattern(0, 900), 900)}}, 300, {Failed}, 1,
         "does not start there"},
        {"a range that starts elsewhere", {{partial(0, 899, 900)}}, 300, {Failed}, 1, "does not start there"},
        {"three requests without a byte", {{headerOnly}, {headerOnly}, {headerOnly}}, 0, {Started, Failed}, 3, ""},
        {"a range past the end", {{response("416 Range Not Satisfiable", "", "", 0)}}, 900, {Completed}, 1,
         "start pos: 900; end pos 18446744073709551615\n"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        Warnings warnings;
        SequencePeer peer(c.replies);
        const auto sink = boost::make_shared<TextSink>();
        {
            MultiDownload download(peer.url(), sink, c.offset);
            EXPECT_EQ(download.record.ended(), c.events);
        }
        EXPECT_EQ(peer.heads().size(), c.requests);
        EXPECT_EQ(sink->text(), "");
        EXPECT_NE(warnings.text().find(c.warning), std::string::npos) << warnings.text();
    }
}

TEST(DownloaderMulti, TheWarningOfA416NamesTheLastValidRange) {
    Warnings warnings;
    SequencePeer peer({{partial(0, 399, 900)}, {response("416 Range Not Satisfiable", "", "", 0)}});
    // Length 399 gives a first chunk of 0-399 (400 bytes). The next chunk, 400-799, would leave
    // 100 bytes, so 400-899 is asked; the 416 for it still ends as Completed, and the warning
    // names both ranges.
    MultiDownload download(peer.url(), boost::make_shared<TextSink>(), 0, 399);
    EXPECT_EQ(download.record.ended(), (Events{Started, Completed}));
    EXPECT_NE(warnings.text().find(":416(Range Not Satisfiable)"), std::string::npos) << warnings.text();
    EXPECT_NE(warnings.text().find("start pos: 400; end pos 899\nlast valid range: 0-399 / 900"), std::string::npos)
        << warnings.text();
}

// A sink that takes half of what it is given, as a full disk does.
class HalfSink : public TextSink {
public:
    // Takes the first half of each write (900 bytes given, 450 kept), so the short count must end
    // the download as WriteFailed after a single request.
    unsigned long write(unsigned long size, char* data) override { return TextSink::write(size / 2, data); }
};

TEST(DownloaderMulti, AShortWriteIsWriteFailed) {
    SequencePeer peer({{response("200 OK", "", peers().pattern(0, 900), 900)}});
    MultiDownload download(peer.url(), boost::make_shared<HalfSink>());
    EXPECT_EQ(download.record.ended(), (Events{Started, WriteFailed}));
    EXPECT_EQ(peer.heads().size(), 1u);
}

std::string slowUrl() {
    // A 1 MiB body served slowly enough that the test can act while it is still arriving.
    return peers().url("nginx", "http", "/slow/pattern/1048576.bin?rate=200000");
}

TEST(DownloaderMulti, PauseAndResumeReportPausedAndStartedAgain) {
    const auto sink = boost::make_shared<TextSink>();
    MultiDownload download(slowUrl(), sink);
    // Pausing only after the first progress call means the pause interrupts a body in flight; a
    // full, equal text afterwards shows that resuming lost and repeated no byte.
    download.record.waitForProgress();
    download.handle->Pause();
    download.record.waitForEvent(Paused);
    download.handle->Resume();
    EXPECT_EQ(download.record.ended(), (Events{Started, Paused, Started, Completed}));
    EXPECT_TRUE(sink->text() == peers().pattern(0, 1048576));
}

TEST(DownloaderMulti, CancelOrReleaseDuringTheBodyReportsCancelledOnceAndWritesNoMore) {
    for (const bool release : {false, true}) {
        SCOPED_TRACE(release ? "the handle is released" : "Cancel()");
        const auto sink = boost::make_shared<TextSink>();
        auto download = std::make_unique<MultiDownload>(slowUrl(), sink);
        // A copy sharing the callbacks' State, so the events can still be read after
        // download.reset() below.
        Record record = download->record;
        record.waitForProgress();
        if (release)
            download->handle.reset();
        else
            download->handle->Cancel();
        // Taken right after the call; the equality after the reset shows that no byte reached the
        // sink once Cancel returned or the handle was dropped.
        const std::size_t kept = sink->text().size();
        EXPECT_EQ(record.ended(), (Events{Started, Cancelled}));
        download.reset();  // stops the I/O thread: nothing can come after this
        EXPECT_EQ(record.events(), (Events{Started, Cancelled}));
        EXPECT_EQ(sink->text().size(), kept);
        // Shorter than the resource, so the stop came mid-body rather than after the end.
        EXPECT_LT(kept, 1048576u);
    }
}

TEST(DownloaderMulti, CancelAfterTheEndReportsNothing) {
    SequencePeer peer({{response("200 OK", "", "abc", 3)}});
    auto download = std::make_unique<MultiDownload>(peer.url(), boost::make_shared<TextSink>());
    Record record = download->record;
    EXPECT_EQ(record.ended(), (Events{Started, Completed}));
    // Cancel after Completed must add no event: the sequence stays Started, Completed.
    download->handle->Cancel();
    download.reset();
    EXPECT_EQ(record.events(), (Events{Started, Completed}));
}

TEST(OutputStreamNotifier, CountsWhatTheSinkTookAndGoesQuietOnceCancelled) {
    // The token is built with an empty file-event callback; only its `cancelled` flag is used
    // here.
    auto token = boost::make_shared<quillmark::http::DownloadAsyncToken>(quillmark::http::HttpDownloaderMulti::FileEventCallback());
    const auto sink = boost::make_shared<HalfSink>();
    std::vector<unsigned long long> totals;
    quillmark::OutputStreamNotifier notifier(token, sink, [&](unsigned long long total) { totals.push_back(total); });
    char data[] = "0123456789";
    // Traced with HalfSink: a write of 10 is given "0123456789" and takes "01234" (5); a write of
    // 0 takes nothing and still reports total 5; a write of 4 takes "01", for a total of 7. So the
    // callback sees the running total of accepted bytes once per write.
    EXPECT_EQ(notifier.write(10, data), 5u);
    EXPECT_EQ(notifier.write(0, data), 0u);
    EXPECT_EQ(notifier.write(4, data), 2u);
    EXPECT_EQ(totals, (std::vector<unsigned long long>{5, 5, 7}));
    token->cancelled = true;
    // Once the token is cancelled, the write returns 0 and the sink text stays "0123401".
    EXPECT_EQ(notifier.write(10, data), 0u);
    EXPECT_EQ(notifier.written(), 7u);
    EXPECT_EQ(sink->text(), "0123401");
}

// The ranges nginx was asked for on `path`, in order.
std::vector<std::string> rangesLogged(const std::string& path) {
    std::vector<std::string> ranges;
    // The nginx access log covers every test run against that peer, hence the count taken
    // beforehand in the tests that use this helper.
    std::istringstream log(qmtest::read_file(peers().access_log("nginx")));
    for (std::string line; std::getline(log, line);)
        if (line.find("\"GET " + path + " ") != std::string::npos)
            ranges.push_back(line.substr(line.find("range=\"") + 7, line.rfind('"') - line.find("range=\"") - 7));
    return ranges;
}

// As the updater downloads: a lazily opened file behind an MD5 stream, through a
// relay that drops the connection every 3 MiB.
TEST(DownloaderMulti, ALargeFileSurvivesAConnectionDroppedEvery3MiB) {
    // The file is 50 MiB (52428800 bytes), dropped every 3 MiB (3145728 bytes): 52428800 / 3145728
    // ≈ 16.7, so at least 17 requests are needed.
    const std::string path = "/pattern/52428800.bin";
    const std::size_t loggedBefore = rangesLogged(path).size();
    qmtest::TempDir dir;
    const auto hashed = quillmark::HashOutputStream::createMd5HashStream(
        quillmark::http::CreateFileStream((dir.path() / "update.bin").string(), 0));
    const std::string relay = "/relay/3145728/" + std::to_string(peers().port("nginx", "http"));
    MultiDownload download(peers().url("scripted", "http", relay + path), hashed);
    EXPECT_EQ(download.record.ended(), (Events{Started, Completed}));
    // Closed before the digest is read, so every byte has gone through the MD5 stream and out to
    // the file.
    hashed->close();
    EXPECT_EQ(qmtest::hex_of(hashed->hash()), peers().file_md5(path.substr(1)));
    EXPECT_EQ(fs::file_size(dir.path() / "update.bin"), 52428800u);

    const auto ranges = rangesLogged(path);
    ASSERT_GE(ranges.size(), loggedBefore + 17);
    // The first request asks for the whole file; each later one is an open range "bytes=N-" that
    // starts strictly after the one before it.
    EXPECT_EQ(ranges[loggedBefore], "-");
    unsigned long long previous = 0;
    for (std::size_t i = loggedBefore + 1; i < ranges.size(); ++i) {
        ASSERT_EQ(ranges[i].compare(0, 6, "bytes="), 0) << ranges[i];
        ASSERT_EQ(ranges[i].back(), '-') << ranges[i];
        const unsigned long long from = std::stoull(ranges[i].substr(6));
        EXPECT_GT(from, previous);
        previous = from;
    }
}

// python's http.server answers every request whole: a broken transfer cannot go on.
TEST(DownloaderMulti, AServerWithoutRangesGivesAWholeFileOrACleanFailure) {
    const std::string path = "/pattern/20971520.bin";
    for (const bool drops : {false, true}) {
        SCOPED_TRACE(drops ? "through a relay that drops every 3 MiB" : "directly");
        qmtest::TempDir dir;
        const fs::path file = dir.path() / "update.bin";
        const std::string relay = "/relay/3145728/" + std::to_string(peers().port("http_server", "http"));
        // The relay path embeds the port of python's server, so the scripted peer forwards to it
        // and cuts the stream every 3 MiB.
        MultiDownload download(drops ? peers().url("scripted", "http", relay + path) : peers().url("http_server", "http", path),
                          quillmark::http::CreateFileStream(file.string(), 0));
        EXPECT_EQ(download.record.ended(), drops ? (Events{Started, Failed}) : (Events{Started, Completed}));
        // Releases the file stream's owner before the file is read back.
        download.handle.reset();
        const std::string written = qmtest::read_file(file);
        // Through the relay, any size is allowed here; the bounds below require less than the
        // first 3 MiB, and directly, exactly 20 MiB (20971520 bytes).
        EXPECT_EQ(written.size(), drops ? written.size() : 20971520u);
        EXPECT_LT(written.size(), drops ? 3145728u : 20971521u);
        EXPECT_TRUE(written == peers().pattern(0, written.size())) << "never anything but the file's own bytes";
    }
}

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is a peak and never falls, measured in KiB on Linux.
    return usage.ru_maxrss;
}

// The body streams through a fixed buffer into the file: memory does not grow with it.
TEST(DownloaderMulti, MemoryStaysFlatOverA200MiBDownloadToAFile) {
#if defined(QM_ADDRESS_SANITIZER) || defined(QM_THREAD_SANITIZER)
    GTEST_SKIP() << "sanitizers keep freed memory in quarantine";
#endif
    // 200u << 20 = 209715200 bytes.
    constexpr std::uintmax_t size = 200u << 20;
    // A sparse file: nothing to write before nginx serves it.
    const std::string name = "sparse-" + std::to_string(::getpid()) + ".bin";
    const fs::path served = fs::path(peers().static_dir()) / name;
    { std::ofstream(served.string(), std::ios::binary); }
    // Resizing an empty file creates a sparse one, so the 200 MiB are served without first being
    // written.
    fs::resize_file(served, size);
    qmtest::TempDir dir;
    const long before = peakResidentKiB();
    {
        MultiDownload download(peers().url("nginx", "http", "/" + name),
                          quillmark::http::CreateFileStream((dir.path() / "big.bin").string(), 0));
        EXPECT_EQ(download.record.ended(), (Events{Started, Completed}));
    }
    fs::remove(served);
    EXPECT_EQ(fs::file_size(dir.path() / "big.bin"), size);
    // The peak may grow by less than 32 * 1024 KiB (32 MiB) over a 200 MiB body; `before` is read
    // after setup, so only the download's own growth counts.
    EXPECT_LT(peakResidentKiB() - before, 32 * 1024) << "KiB of peak growth";
}

}  // namespace
