// Pause, Resume and Cancel from several threads at random on many throttled
// downloads at once. Meant to run under ThreadSanitizer as well.

#include "http/http_downloader_impl.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include "download_run.h"
#include "peers.h"
#include "support/waiting.h"

namespace {

using Event = quillmark::http::HttpDownloaderEvent;

// Each download records its events with a sequence number shared by all, and
// the number current when a Cancel returned.
struct Tracked {
    std::unique_ptr<qmtest::Download> download;
    std::mutex mutex;
    std::vector<std::pair<Event::Event, std::size_t>> events;
    std::size_t cancelReturned = 0;
};

TEST(DownloaderStress, RandomPauseResumeCancelFromFourThreads) {
    const auto& peers = qmtest::HttpPeers::get();
    const std::size_t kDownloads = 50;
    qmtest::IoThread io;
    std::atomic<std::size_t> sequence{1};
    std::vector<Tracked> tracked(kDownloads);

    for (std::size_t i = 0; i < kDownloads; ++i) {
        Tracked& t = tracked[i];
        const std::string url = peers.url("nginx", "http", "/slow/pattern/65536.bin?rate=" + std::to_string(100000 + i));
        t.download = std::make_unique<qmtest::Download>(io.io(), url, [&t, &sequence](Event::Event e, const auto&) {
            std::lock_guard<std::mutex> lock(t.mutex);
            t.events.emplace_back(e, sequence++);
            return true;
        });
    }
    for (auto& t : tracked)
        t.download->engine->Start();

    // Each thread makes a fixed number of calls, spread over the downloads' lives.
    std::vector<std::thread> threads;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        threads.emplace_back([&, seed] {
            std::mt19937 random(seed);
            for (int call = 0; call < 3000; ++call) {
                Tracked& t = tracked[random() % kDownloads];
                // Rare cancels, so that most downloads live through many pauses and resumes.
                switch (random() % 128 == 0 ? 0 : 1 + random() % 7) {
                case 0:
                    t.download->engine->Cancel();
                    {
                        std::lock_guard<std::mutex> lock(t.mutex);
                        if (t.cancelReturned == 0)
                            t.cancelReturned = sequence++;
                    }
                    break;
                case 1:
                case 2:
                case 3:
                    t.download->engine->Pause();
                    break;
                default:
                    t.download->engine->Resume();
                    break;
                }
                if (call % 8 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Those left paused go on, so that every download finishes.
    for (auto& t : tracked)
        t.download->engine->Resume();
    std::size_t completed = 0;
    for (auto& t : tracked) {
        ASSERT_TRUE(t.download->log->waitFor(Event::Finished));
        completed += t.download->log->first(Event::Finished) == boost::asio::error::eof;
    }
    // Cancels are rare: some downloads got to their end, through the pauses.
    EXPECT_GT(completed, 0u);

    // Once no handler holds an engine, no event can come any more.
    std::vector<boost::weak_ptr<quillmark::http::HttpDownloaderImpl>> engines;
    for (auto& t : tracked) {
        engines.push_back(t.download->engine);
        t.download->engine.reset();
    }
    ASSERT_TRUE(qmtest::eventually([&] {
        for (const auto& engine : engines)
            if (!engine.expired())
                return false;
        return true;
    }));

    for (std::size_t i = 0; i < kDownloads; ++i) {
        Tracked& t = tracked[i];
        std::lock_guard<std::mutex> lock(t.mutex);
        std::size_t finishedCount = 0;
        for (const auto& [event, at] : t.events) {
            finishedCount += event == Event::Finished;
            if (event == Event::Resumed && t.cancelReturned != 0) {
                EXPECT_LT(at, t.cancelReturned) << "download " << i << ": Resumed after a Cancel";
            }
        }
        EXPECT_EQ(finishedCount, 1u) << "download " << i;
    }
}

}  // namespace
