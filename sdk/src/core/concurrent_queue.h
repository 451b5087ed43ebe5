#pragma once
// A blocking first-in-first-out queue with an optional capacity.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <utility>

namespace quillmark {
namespace utils {

template <class T>
class concurrent_queue {
public:
    // The largest size_t means unbounded.
    explicit concurrent_queue(std::size_t capacity = std::numeric_limits<std::size_t>::max())
        : capacity_(capacity) {}

    concurrent_queue(const concurrent_queue&) = delete;
    concurrent_queue& operator=(const concurrent_queue&) = delete;

    // Blocks while the queue is full.
    void push(const T& value) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            not_full_.wait(lock, [this] { return items_.size() < capacity_; });
            items_.push_back(value);
        }
        not_empty_.notify_one();
    }

    // Blocks while the queue is empty.
    void wait_and_pop(T& value) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            not_empty_.wait(lock, [this] { return !items_.empty(); });
            value = std::move(items_.front());
            items_.pop_front();
        }
        not_full_.notify_one();
    }

    void clear() {
        std::deque<T> taken;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            taken.swap(items_);
        }
        not_full_.notify_one();
        // `taken` releases the elements here, outside the lock.
    }

    std::size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return items_.size();
    }

    bool empty() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return items_.empty();
    }

private:
    const std::size_t capacity_;
    std::deque<T> items_;
    mutable std::mutex mutex_;
    std::condition_variable not_full_;
    std::condition_variable not_empty_;
};

}  // namespace utils
}  // namespace quillmark
