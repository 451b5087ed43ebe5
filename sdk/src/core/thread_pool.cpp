/*
 * Runs posted tasks on boost threads that each call io_context::run, kept from returning on an
 * empty queue by the work guard. Shrinking is cooperative: set_threads_count or mark_remove flag
 * entries in threads_, and a flagged worker ending a task throws interrupt_exeption from
 * check_remove out of run, handing its thread to retired_ for dispose to join. mutex_ guards
 * threads_, retired_, running_tasks_ and disposed_. Task exceptions are logged, passed to
 * on_error_, and the worker resumes run.
 */
#include "core/thread_pool.h"

#include <iostream>
#include <string>
#include <utility>

#include <boost/exception/diagnostic_information.hpp>

#include "core/signal_stack.h"

namespace quillmark {

// io_context_ is declared before work_, so the guard is built on a constructed context before any
// worker starts.
thread_pool::thread_pool(std::size_t threads, boost::function<void(boost::exception_ptr)> onError)
    : work_(new work_guard(io_context_.get_executor())), on_error_(std::move(onError)) {
    try {
        add_threads(threads);
    } catch (...) {
        // The destructor will not run: stop the workers already started.
        dispose();
        throw;
    }
}

thread_pool::~thread_pool() {
    dispose();
}

boost::asio::io_context& thread_pool::getIoService() {
    return io_context_;
}

void thread_pool::add_threads(std::size_t count) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    if (!disposed_)
        start_workers(count);
}

void thread_pool::start_workers(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Called with mutex_ held, so a new worker cannot reach check_remove before its entry is
        // pushed.
        boost::thread* thread = thread_group_.create_thread([this] { working_thread(); });
        threads_.push_back(ThreadDesc{thread, false});
    }
}

void thread_pool::set_threads_count(std::size_t count) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    // Earlier flags are cleared first, so each call replaces the previous choice. Example: 4
    // workers set to 2 flag the first two entries, the oldest; set to 6 starts 2 more.
    for (ThreadDesc& desc : threads_)
        desc.remove = false;
    const std::size_t current = thread_group_.size();
    if (current < count && !disposed_)
        start_workers(count - current);
    std::size_t surplus = current > count ? current - count : 0;
    for (auto it = threads_.begin(); it != threads_.end() && surplus > 0; ++it, --surplus)
        it->remove = true;
}

void thread_pool::reset_remove_flags() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    for (ThreadDesc& desc : threads_)
        desc.remove = false;
}

void thread_pool::mark_remove(std::size_t count) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    for (auto it = threads_.begin(); it != threads_.end() && count > 0; ++it, --count)
        it->remove = true;
}

void thread_pool::dispose() {
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        if (disposed_)
            return;
        disposed_ = true;
    }
    // The lock is already released: a worker ending a task needs mutex_ in onEndTask, so joining
    // while holding it would deadlock.
    work_.reset();
    // stop makes run return without running queued handlers, so join_all waits only for tasks
    // already running.
    io_context_.stop();
    thread_group_.join_all();
    // No worker retires once disposed is set, so the list is stable here.
    for (const auto& thread : retired_)
        thread->join();
    retired_.clear();
}

void thread_pool::onStartTask() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    ++running_tasks_;
}

void thread_pool::onEndTask() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    --running_tasks_;
    check_remove(boost::this_thread::get_id());
}

void thread_pool::check_remove(const boost::thread::id& id) {
    if (disposed_)
        return;
    for (auto it = threads_.begin(); it != threads_.end(); ++it) {
        if (it->thread->get_id() != id)
            continue;
        if (!it->remove)
            return;
        // The group gives up the thread object and retired_ takes ownership; the throw follows the
        // erase directly, so the erased iterator is never used.
        thread_group_.remove_thread(it->thread);
        retired_.emplace_back(it->thread);
        threads_.erase(it);
        throw interrupt_exeption();
    }
}

std::uint64_t thread_pool::running_tasks() const {
    boost::lock_guard<boost::mutex> lock(mutex_);
    return running_tasks_;
}

std::size_t thread_pool::threads_count() const {
    boost::lock_guard<boost::mutex> lock(mutex_);
    return threads_.size();
}

void thread_pool::end_failed_task(std::exception_ptr failure) {
    bool leaving = false;
    try {
        onEndTask();
    } catch (const interrupt_exeption&) {
        leaving = true;
    }
    // Not leaving: the failure propagates out of run to working_thread, which reports it and calls
    // run again.
    if (!leaving)
        std::rethrow_exception(failure);
    // A worker that leaves must still report the failure of its last task.
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        report_current_exception();
    }
    throw interrupt_exeption();
}

void thread_pool::report_current_exception() {
    // Must run inside a catch block, since it reads boost::current_exception.
    std::cerr << "Unexpected exception in working thread: " +
                     boost::diagnostic_information(boost::current_exception(), true)
              << std::endl;
    if (on_error_)
        on_error_(boost::current_exception());
}

void thread_pool::working_thread() {
    ensure_alternate_signal_stack();
    for (;;) {
        try {
            // Returns normally only once the context is stopped or out of work after dispose.
            io_context_.run();
            return;
        } catch (const interrupt_exeption&) {
            return;
        } catch (...) {
            // The loop then calls run again, so one failing task does not end the worker.
            report_current_exception();
        }
    }
}

}  // namespace quillmark
