#pragma once
// The queueing strategy of the process log's asynchronous sinks: an unbounded
// first-in-first-out queue under a mutex.
//
// Boost.Log's own unbounded queue hands records over through lock-free code
// inside the compiled library, where a thread checker cannot see the hand-off
// and reports the sink thread's reads of every record as races. A mutex and a
// condition variable make the same hand-off visible; a log's record rate does
// not need more.

#include <condition_variable>
#include <deque>
#include <mutex>

#include <boost/log/core/record_view.hpp>

namespace quillmark {

class locked_record_queue {
protected:
    locked_record_queue() = default;
    // The sink frontend passes its construction arguments; none concern the queue.
    template <class Args>
    explicit locked_record_queue(const Args&) {}

    void enqueue(const boost::log::record_view& record) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            records_.push_back(record);
        }
        ready_.notify_one();
    }

    bool try_enqueue(const boost::log::record_view& record) {
        enqueue(record);
        return true;
    }

    bool try_dequeue_ready(boost::log::record_view& record) { return try_dequeue(record); }

    bool try_dequeue(boost::log::record_view& record) {
        std::lock_guard<std::mutex> lock(mutex_);
        return pop_locked(record);
    }

    // Blocks until a record comes or interrupt_dequeue is called; false then.
    bool dequeue_ready(boost::log::record_view& record) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (pop_locked(record))
            return true;
        ready_.wait(lock, [this] { return interrupted_ || !records_.empty(); });
        if (interrupted_) {
            interrupted_ = false;
            return false;
        }
        return pop_locked(record);
    }

    void interrupt_dequeue() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            interrupted_ = true;
        }
        ready_.notify_all();
    }

private:
    bool pop_locked(boost::log::record_view& record) {
        if (records_.empty())
            return false;
        record = std::move(records_.front());
        records_.pop_front();
        return true;
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<boost::log::record_view> records_;
    bool interrupted_ = false;
};

}  // namespace quillmark
