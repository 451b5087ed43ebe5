/*
 * Tests concurrent_queue as a blocking FIFO: wait_and_pop waits while the queue is empty, and push
 * waits while it is full when the constructor was given a capacity. Blocking is shown by a short
 * wait that times out, and release by a long wait that succeeds. clear empties the queue, drops
 * the elements it held and lets a waiting pusher in. A last test sends values with known sums
 * through a bound of four, with two producers and two consumers.
 */
#include "core/concurrent_queue.h"

#include <chrono>
#include <future>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/waiting.h"

using quillmark::utils::concurrent_queue;

namespace {

using qmtest::kGenerous;
// Only ever used to show that something is still blocked; a pass never depends on it.
const auto kBlockedFor = std::chrono::milliseconds(100);

}  // namespace

TEST(ConcurrentQueue, PopsInPushOrder) {
    concurrent_queue<int> queue;
    EXPECT_TRUE(queue.empty());
    for (int i = 1; i <= 3; ++i)
        queue.push(i);
    EXPECT_EQ(queue.size(), 3u);
    for (int i = 1; i <= 3; ++i) {
        int value = 0;
        queue.wait_and_pop(value);
        EXPECT_EQ(value, i);
    }
    EXPECT_TRUE(queue.empty());
}

TEST(ConcurrentQueue, PopBlocksUntilSomethingIsPushed) {
    concurrent_queue<int> queue;
    std::future<int> popped = std::async(std::launch::async, [&] {
        int value = 0;
        queue.wait_and_pop(value);
        return value;
    });
    // Still waiting after kBlockedFor shows the pop blocks; only the push releases it.
    EXPECT_EQ(popped.wait_for(kBlockedFor), std::future_status::timeout);
    queue.push(7);
    ASSERT_EQ(popped.wait_for(kGenerous), std::future_status::ready);
    EXPECT_EQ(popped.get(), 7);
}

TEST(ConcurrentQueue, PushBlocksWhileFullUntilAPop) {
    concurrent_queue<int> queue(2);
    queue.push(1);
    queue.push(2);
    std::future<void> pushed = std::async(std::launch::async, [&] { queue.push(3); });
    EXPECT_EQ(pushed.wait_for(kBlockedFor), std::future_status::timeout);
    // While the third push waits, the queue holds just its capacity of two.
    EXPECT_EQ(queue.size(), 2u);

    int value = 0;
    queue.wait_and_pop(value);
    // One pop frees a place, and the waiting 3 lands behind 2, so push order is kept.
    EXPECT_EQ(value, 1);
    ASSERT_EQ(pushed.wait_for(kGenerous), std::future_status::ready);
    queue.wait_and_pop(value);
    EXPECT_EQ(value, 2);
    queue.wait_and_pop(value);
    EXPECT_EQ(value, 3);
}

TEST(ConcurrentQueue, ClearReleasesElementsAndUnblocksAPusher) {
    concurrent_queue<std::shared_ptr<int>> queue(1);
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    queue.push(first);
    std::future<void> pushed = std::async(std::launch::async, [&] { queue.push(second); });
    EXPECT_EQ(pushed.wait_for(kBlockedFor), std::future_status::timeout);

    queue.clear();
    // A use count of 1 shows the queue has dropped its copy of the first element.
    EXPECT_EQ(first.use_count(), 1);
    ASSERT_EQ(pushed.wait_for(kGenerous), std::future_status::ready);
    // The freed place is taken by the pusher that was waiting.
    EXPECT_EQ(queue.size(), 1u);

    std::shared_ptr<int> value;
    queue.wait_and_pop(value);
    EXPECT_EQ(value, second);
    // Popping moves the element out: the queue keeps no copy.
    EXPECT_EQ(second.use_count(), 2);
}

TEST(ConcurrentQueue, ProducersAndConsumersThroughABoundedQueue) {
    concurrent_queue<int> queue(4);
    const int per_producer = 2000;
    const int producers = 2;
    const int consumers = 2;

    std::vector<std::future<long long>> sums;
    for (int c = 0; c < consumers; ++c) {
        sums.push_back(std::async(std::launch::async, [&] {
            long long sum = 0;
            // Each consumer pops 2000 * 2 / 2 = 2000 values, so together they pop exactly what is
            // pushed and none is left waiting forever.
            for (int i = 0; i < per_producer * producers / consumers; ++i) {
                int value = 0;
                queue.wait_and_pop(value);
                sum += value;
            }
            return sum;
        }));
    }
    std::vector<std::thread> pushers;
    for (int p = 0; p < producers; ++p) {
        pushers.emplace_back([&] {
            for (int i = 1; i <= per_producer; ++i)
                queue.push(i);
        });
    }
    for (auto& pusher : pushers)
        pusher.join();

    long long total = 0;
    for (auto& sum : sums) {
        ASSERT_EQ(sum.wait_for(kGenerous), std::future_status::ready);
        total += sum.get();
    }
    // Each producer pushes 1..2000, which sums to 2000 * 2001 / 2 = 2001000. Two producers give
    // 4002000, whichever consumer took each value.
    EXPECT_EQ(total, producers * (static_cast<long long>(per_producer) * (per_producer + 1) / 2));
    EXPECT_TRUE(queue.empty());
}
