#pragma once
// The fetch threads of the process. Each runs on a thread of its own and is
// joined when it is over (at the next start) or when the registry goes: the
// process-wide one goes at exit, so no fetch outlives main().

#include <functional>
#include <list>
#include <memory>
#include <mutex>

#include "advertisement/detail/fetch_control.h"

namespace quillmark::advertisement::details {

class fetch_registry {
public:
    using body_type = std::function<void(fetch_control&)>;

    static fetch_registry& instance();

    fetch_registry();
    // Stops and joins the fetches still running.
    ~fetch_registry();
    fetch_registry(const fetch_registry&) = delete;
    fetch_registry& operator=(const fetch_registry&) = delete;

    // Runs `body` on a new thread. False when the thread could not start or
    // the registry has stopped; `body` then does not run.
    bool start(body_type body);

    // Stops every running fetch and joins its thread; later starts are refused.
    void stop_all();
    // The same, but later starts go on.
    void stop_running();

private:
    struct fetch;

    std::mutex mutex_;
    std::list<fetch> fetches_;
    bool closed_ = false;
};

}  // namespace quillmark::advertisement::details
