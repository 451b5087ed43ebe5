#pragma once
// What the tools that run a job and print its reports share: the process log
// on standard error, the report lines, the wait for the job's end and the
// exit status. Header-only, since each tool is built from its one source file.
//
// `State` is a job's state enumeration (Progress 0, Finished 1, Cancelled 2,
// Paused 3, Resumed 4, Failed 5).

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>

#include <boost/core/null_deleter.hpp>
#include <boost/function.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/make_shared.hpp>

namespace qmtool {

// The process log's lines go to standard error, so that standard output
// carries the reports only.
inline void log_to_standard_error() {
    namespace sinks = boost::log::sinks;
    const auto backend = boost::make_shared<sinks::text_ostream_backend>();
    backend->add_stream(boost::shared_ptr<std::ostream>(&std::cerr, boost::null_deleter()));
    backend->auto_flush(true);
    boost::log::core::get()->add_sink(
        boost::make_shared<sinks::synchronous_sink<sinks::text_ostream_backend>>(backend));
}

// One report as a line of standard output: "<state number> <value>".
template <class State>
void print_report(State state, double value) {
    std::cout << static_cast<int>(state) << ' ' << value << std::endl;
}

template <class State>
bool is_end(State state) {
    return state == State::Finished || state == State::Cancelled || state == State::Failed;
}

// 0 after Finished, 2 after Cancelled, 1 after anything else.
template <class State>
int exit_code(State state) {
    switch (state) {
    case State::Finished:
        return 0;
    case State::Cancelled:
        return 2;
    default:
        return 1;
    }
}

// Prints the reports of a job as they come, from whichever thread makes them,
// and lets the main thread wait for the end.
template <class State>
class Reports {
public:
    boost::function<void(State, double)> callback() {
        return [this](State state, double value) {
            std::lock_guard<std::mutex> lock(mutex_);
            print_report(state, value);
            // The waiters wait for a pause or the end only: waking them at
            // every progress report would take the core from the job for nothing.
            if (state == State::Paused) {
                paused_ = true;
                changed_.notify_all();
            }
            if (is_end(state)) {
                end_ = state;
                ended_ = true;
                changed_.notify_all();
            }
        };
    }

    // The state the job ended in.
    State wait_for_end() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return ended_; });
        return end_;
    }

    // Sleeps until `deadline`; false when the job ended first.
    bool sleep_until(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock<std::mutex> lock(mutex_);
        return !changed_.wait_until(lock, deadline, [this] { return ended_; });
    }

    // Waits until the job has reported Paused (now or earlier); false when it
    // ended without.
    bool wait_for_paused() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return paused_ || ended_; });
        return paused_ && !ended_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
    bool paused_ = false;
    State end_ = State::Failed;
};

}  // namespace qmtool
