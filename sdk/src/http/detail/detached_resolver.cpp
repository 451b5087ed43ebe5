#include "http/detail/detached_resolver.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include <boost/asio/error.hpp>
#include <boost/asio/execution/context.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/query.hpp>

namespace quillmark::http::detail {

namespace {

using Lookup = DetachedResolver::Lookup;
using Completion = DetachedResolver::Completion;
using results_type = DetachedResolver::results_type;

// The lookups started on one io_context. When the io_context goes, the
// handlers still waiting for a lookup are destroyed uncalled, as its queued
// handlers are, and the lookups' threads find nobody to tell.
class LookupRegistry final : public boost::asio::execution_context::service {
public:
    using key_type = LookupRegistry;
    static boost::asio::execution_context::id id;

    explicit LookupRegistry(boost::asio::execution_context& context) : service(context) {}

    void add(const std::shared_ptr<Lookup>& lookup) {
        std::lock_guard<std::mutex> lock(mutex_);
        lookups_.erase(std::remove_if(lookups_.begin(), lookups_.end(),
                                      [](const std::weak_ptr<Lookup>& entry) { return entry.expired(); }),
                       lookups_.end());
        lookups_.push_back(lookup);
    }

private:
    void shutdown() override {
        std::vector<std::weak_ptr<Lookup>> lookups;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lookups.swap(lookups_);
        }
        for (const auto& entry : lookups) {
            const auto lookup = entry.lock();
            if (!lookup)
                continue;
            // Destroyed outside the lock: the handler may own the stream, whose
            // resolver then cancels its lookups.
            std::unique_ptr<Completion> dropped;
            std::lock_guard<std::mutex> lock(lookup->mutex);
            dropped.swap(lookup->completion);
        }
    }

    std::mutex mutex_;
    std::vector<std::weak_ptr<Lookup>> lookups_;
};

boost::asio::execution_context::id LookupRegistry::id;

// Posts the result when it is still wanted; false when it was not.
bool complete(Lookup& lookup, boost::system::error_code ec, results_type results) {
    std::lock_guard<std::mutex> lock(lookup.mutex);
    if (!lookup.completion)
        return false;
    const std::unique_ptr<Completion> completion = std::move(lookup.completion);
    completion->post(ec, std::move(results));
    return true;
}

// The lookup's thread. Asio's synchronous resolution runs getaddrinfo on the
// calling thread and reports its failures as the asynchronous one does.
void resolve(const std::shared_ptr<Lookup>& lookup, const std::string& host, const std::string& service,
             boost::asio::ip::resolver_base::flags flags) {
    boost::system::error_code ec;
    results_type results;
    {
        boost::asio::io_context own(1);
        boost::asio::ip::tcp::resolver resolver(own);
        results = resolver.resolve(host, service, flags, ec);
    }
    complete(*lookup, ec, std::move(results));
}

}  // namespace

DetachedResolver::DetachedResolver(const boost::asio::any_io_executor& executor) : executor_(executor) {}

DetachedResolver::~DetachedResolver() {
    cancel();
}

void DetachedResolver::start(std::string host, std::string service, boost::asio::ip::resolver_base::flags flags,
                             std::unique_ptr<Completion> completion) {
    auto lookup = std::make_shared<Lookup>();
    lookup->completion = std::move(completion);
    lookups_.erase(std::remove_if(lookups_.begin(), lookups_.end(),
                                  [](const std::shared_ptr<Lookup>& earlier) {
                                      std::lock_guard<std::mutex> lock(earlier->mutex);
                                      return !earlier->completion;
                                  }),
                   lookups_.end());
    lookups_.push_back(lookup);
    boost::asio::use_service<LookupRegistry>(boost::asio::query(executor_, boost::asio::execution::context))
        .add(lookup);
    try {
        std::thread(resolve, lookup, std::move(host), std::move(service), flags).detach();
    } catch (const std::system_error& e) {
        complete(*lookup, boost::system::error_code(e.code().value(), boost::system::system_category()), {});
    }
}

void DetachedResolver::cancel() {
    for (const auto& lookup : lookups_)
        complete(*lookup, boost::asio::error::operation_aborted, {});
    lookups_.clear();
}

}  // namespace quillmark::http::detail
