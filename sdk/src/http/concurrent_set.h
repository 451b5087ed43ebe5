#pragma once
// A set with a capacity: insert() waits while it is full, remove() makes room.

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
    void insert(const T& value) {
        {
            boost::unique_lock<boost::mutex> lock(lock_);
            while (items_.size() >= capacity_)
                changed_.wait(lock);
            if (!items_.insert(value).second)
                return;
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
};

}  // namespace quillmark::utils
