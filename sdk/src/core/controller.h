#pragma once
// The control token of a background job: the caller steers the job through a
// `Controller`, the job reads the requests through the shared `Controller::Impl`.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace quillmark {

class Controller {
public:
    class Impl;

    static boost::shared_ptr<Controller> create(boost::shared_ptr<Impl> impl);
    static boost::shared_ptr<Impl> createImpl();

    explicit Controller(boost::shared_ptr<Impl> impl);

    void cancel();
    void cancel_and_wait();
    void wait();
    // True when the job is not working (ended or not started) by the end of the wait.
    bool wait_for_usec(unsigned long long usec);
    // Cancels and waits on a detached thread of its own, then calls `done` there.
    void cancel_async(boost::function<void()> done);
    void pause();
    void resume();

    static bool CheckCancel(boost::shared_ptr<Impl> impl);

    Impl* dbg_get_impl();

private:
    boost::shared_ptr<Impl> impl_;
};

// The worker's side. Cancel stays set for good; pause and resume are one-shot
// requests that the worker clears by reading them.
class Controller::Impl {
public:
    static boost::shared_ptr<Impl> create();

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl();

    void cancel();
    bool isCancel() const;
    void pause();
    void resume();
    bool isSetPause();
    bool isSetResume();
    void start_work();
    void end_work();
    bool isStopped() const;
    void cancel_and_wait();
    void wait();

    template <class Rep, class Period>
    bool wait_for(const std::chrono::duration<Rep, Period>& duration) {
        typedef std::chrono::steady_clock clock;
        const clock::time_point now = clock::now();
        // Compared in the caller's unit, so that a huge duration saturates instead of overflowing.
        const clock::duration room = clock::time_point::max() - now;
        const clock::time_point deadline =
            duration >= std::chrono::duration_cast<std::chrono::duration<Rep, Period>>(room)
                ? clock::time_point::max()
                : now + std::chrono::duration_cast<clock::duration>(duration);
        std::unique_lock<std::mutex> lock(mutex_);
        return work_ended_.wait_until(lock, deadline, [this] { return !working_; });
    }

private:
    Impl() = default;

    mutable std::mutex mutex_;
    std::condition_variable work_ended_;
    bool cancel_requested_ = false;
    bool pause_requested_ = false;
    bool resume_requested_ = false;
    bool working_ = false;
};

}  // namespace quillmark
