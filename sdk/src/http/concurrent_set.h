#pragma once
// A set with a capacity: insert() waits while it is full, remove() makes room,
// close() ends every wait for good.

#include <cstddef>
#include <set>

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/locks.hpp>
#include <boost/thread/mutex.hpp>

namespace quillmark::utils {

template <class T>
class ConcurrentSet {
public:
    explicit ConcurrentSet(std::size_t capacity) : capacity_(capacity) {}
    ConcurrentSet(const ConcurrentSet&) = delete;
    ConcurrentSet& operator=(const ConcurrentSet&) = delete;

    // Blocks, without a time limit, while the set holds `capacity` elements.
    // False, with nothing added, once the set is closed.
    bool insert(const T& value) {
        {
            boost::unique_lock<boost::mutex> lock(lock_);
            while (!closed_ && items_.size() >= capacity_)
                changed_.wait(lock);
            if (closed_)
                return false;
            if (!items_.insert(value).second)
                return true;
        }
        changed_.notify_all();
        return true;
    }

    // Wakes the inserts waiting for room; they and every later one add nothing.
    void close() {
        {
            boost::lock_guard<boost::mutex> lock(lock_);
            closed_ = true;
        }
        changed_.notify_all();
    }

    bool remove(const T& value) {
        bool erased = false;
        {
            boost::lock_guard<boost::mutex> lock(lock_);
            if (items_.empty())
                return false;
            erased = items_.erase(value) > 0;
        }
        changed_.notify_all();
        return erased;
    }

private:
    std::set<T> items_;
    boost::condition_variable changed_;
    std::size_t capacity_;
    boost::mutex lock_;
    bool closed_ = false;
};

}  // namespace quillmark::utils
