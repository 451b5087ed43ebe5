/*
 * Keeps one entry per fetch thread: the thread plus heap state shared with it. That state holds
 * the fetch's stop switch and a finished flag that the thread sets once its body returns. start()
 * reaps finished entries and joins them outside the lock. stop_running() takes every entry, stops
 * them all, then joins them, and stop_all() also refuses later starts.
 */
#include "advertisement/detail/fetch_registry.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

#include <boost/log/core/core.hpp>
#include <boost/log/trivial.hpp>

#include "advertisement/detail/log_channel.h"
#include "core/log2.h"

namespace quillmark::advertisement::details {

struct fetch_registry::fetch {
    struct shared {
        fetch_control control;
        std::atomic<bool> finished{false};
    };

    // Kept on the heap so the body's reference to the control stays valid while the entry is moved
    // into and between lists.
    std::shared_ptr<shared> state = std::make_shared<shared>();
    std::thread thread;
};

fetch_registry& fetch_registry::instance() {
    // Statics are destroyed in reverse order of construction: the log core
    // made first outlives the registry, whose fetches may still log.
    boost::log::core::get();
    static fetch_registry registry;
    return registry;
}

fetch_registry::fetch_registry() = default;

fetch_registry::~fetch_registry() {
    stop_all();
}

bool fetch_registry::start(body_type body) {
    std::list<fetch> done;
    std::unique_lock<std::mutex> lock(mutex_);
    if (closed_)
        return false;
    for (auto it = fetches_.begin(); it != fetches_.end();) {
        // Taken before splicing, because the spliced node's iterator then walks the other list.
        const auto next = std::next(it);
        if (it->state->finished)
            done.splice(done.end(), fetches_, it);
        it = next;
    }

    bool started = true;
    fetch item;
    try {
        item.thread = std::thread([state = item.state, body = std::move(body)] {
            body(state->control);
            state->finished = true;
        });
        fetches_.push_back(std::move(item));
    } catch (const std::system_error& error) {
        Log2::write_impl(boost::log::trivial::error, log::channel,
                         std::string("cannot start the feed fetch: ") + error.what());
        started = false;
    }
    lock.unlock();
    // Over already: these joins return at once.
    for (auto& finished : done)
        finished.thread.join();
    return started;
}

void fetch_registry::stop_all() {
    {
        // Closed before the running fetches are taken, so none can start after the swap and escape
        // the joins.
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    stop_running();
}

void fetch_registry::stop_running() {
    std::list<fetch> running;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running.swap(fetches_);
    }
    // Every fetch is signalled before any join, so they wind down together rather than one after
    // another.
    for (auto& item : running)
        item.state->control.stop();
    for (auto& item : running)
        item.thread.join();
}

}  // namespace quillmark::advertisement::details
