#pragma once
// A fixed set of worker threads serving one io_context. Tasks go in through
// post(), which brackets each with the pool's start and end hooks.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <list>
#include <memory>
#include <utility>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/exception_ptr.hpp>
#include <boost/function.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

namespace quillmark {

class thread_pool {
public:
    struct ThreadDesc {
        boost::thread* thread;  // owned by the thread group
        bool remove;
    };

    // Thrown inside a worker that was marked for removal, to make it leave; never leaves the pool.
    struct interrupt_exeption {};

    // With 0 threads, posted tasks never run.
    thread_pool(std::size_t threads, boost::function<void(boost::exception_ptr)> onError);
    thread_pool(const thread_pool&) = delete;
    thread_pool& operator=(const thread_pool&) = delete;
    // Blocks until the running tasks return; queued tasks are destroyed unrun.
    ~thread_pool();

    template <class F>
    void post(F task) {
        boost::asio::post(io_context_, [this, task = std::move(task)]() mutable {
            onStartTask();
            // The end hook runs for a failed task too, but only once its exception is caught:
            // it may throw to remove this worker, which must not happen during unwinding.
            std::exception_ptr failure;
            try {
                task();
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure)
                end_failed_task(failure);
            else
                onEndTask();
        });
    }

    // Work posted here directly bypasses the start and end hooks.
    boost::asio::io_context& getIoService();

    void add_threads(std::size_t count);
    // Starts the missing workers at once; surplus workers, oldest first, leave as they end their next task.
    void set_threads_count(std::size_t count);
    void reset_remove_flags();
    void mark_remove(std::size_t count);
    void dispose();

    void onStartTask();
    void onEndTask();
    void check_remove(const boost::thread::id& id);

    // Tasks between their start and end hooks.
    std::uint64_t running_tasks() const;
    // Workers in the pool, counting those marked for removal that have not left yet.
    std::size_t threads_count() const;

private:
    typedef boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_guard;

    void working_thread();
    void start_workers(std::size_t count);
    void end_failed_task(std::exception_ptr failure);
    void report_current_exception();

    std::list<ThreadDesc> threads_;
    boost::asio::io_context io_context_;
    std::unique_ptr<work_guard> work_;
    boost::thread_group thread_group_;
    std::uint64_t running_tasks_ = 0;
    mutable boost::mutex mutex_;
    bool disposed_ = false;
    boost::function<void(boost::exception_ptr)> on_error_;
    // Workers that left through a removal: out of the group, joined at dispose.
    std::list<std::unique_ptr<boost::thread>> retired_;
};

}  // namespace quillmark
