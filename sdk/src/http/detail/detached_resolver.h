#pragma once
// The streams' name resolution: each lookup runs the system's resolver
// (getaddrinfo, so nsswitch, /etc/hosts and mDNS as everywhere else) on a
// thread of its own that is detached, never joined. A name server that never
// answers then holds only that thread: cancelling, destroying the resolver or
// destroying its io_context returns at once, and the lookup, when it ends,
// posts its result only if it is still wanted.
//
// Asio's resolver instead runs the lookups of an io_context one after the
// other on a thread that the io_context's destruction joins, so a quit would
// wait for the slowest name server.

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/ip/resolver_base.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/system/error_code.hpp>

namespace quillmark::http::detail {

class DetachedResolver {
public:
    using results_type = boost::asio::ip::tcp::resolver::results_type;

    // What a lookup hands back, once; it posts the handler to the stream's executor.
    class Completion {
    public:
        virtual ~Completion() = default;
        virtual void post(boost::system::error_code ec, results_type results) = 0;
    };

    // Shared by the resolver, the lookup's thread and the io_context's registry
    // of lookups: `completion` is there until the result is posted, the lookup
    // is cancelled or the io_context goes.
    struct Lookup {
        std::mutex mutex;
        std::unique_ptr<Completion> completion;
    };

    explicit DetachedResolver(const boost::asio::any_io_executor& executor);
    // Cancels the lookups still running.
    ~DetachedResolver();
    DetachedResolver(const DetachedResolver&) = delete;
    DetachedResolver& operator=(const DetachedResolver&) = delete;

    // Completion: void(error_code, results_type), posted to the executor, whose
    // io_context counts the lookup as outstanding work until then. The host and
    // the service are copies: they may belong to the handler, which moves.
    template <class Handler>
    void async_resolve(std::string host, std::string service, Handler&& handler) {
        async_resolve(std::move(host), std::move(service), boost::asio::ip::resolver_base::flags(),
                      std::forward<Handler>(handler));
    }

    template <class Handler>
    void async_resolve(std::string host, std::string service, boost::asio::ip::resolver_base::flags flags,
                       Handler&& handler) {
        start(std::move(host), std::move(service), flags,
              std::make_unique<CompletionFor<std::decay_t<Handler>>>(
                  std::forward<Handler>(handler),
                  boost::asio::prefer(executor_, boost::asio::execution::outstanding_work.tracked)));
    }

    // The lookups still running complete with operation_aborted at once; their
    // threads go on until the system's resolver returns, and their results are dropped.
    void cancel();

private:
    template <class Handler>
    class CompletionFor final : public Completion {
    public:
        CompletionFor(Handler handler, boost::asio::any_io_executor work)
            : handler_(std::move(handler)), work_(std::move(work)) {}

        void post(boost::system::error_code ec, results_type results) override {
            boost::asio::post(work_, boost::beast::bind_front_handler(std::move(handler_), ec, std::move(results)));
        }

    private:
        Handler handler_;
        boost::asio::any_io_executor work_;
    };

    void start(std::string host, std::string service, boost::asio::ip::resolver_base::flags flags,
               std::unique_ptr<Completion> completion);

    boost::asio::any_io_executor executor_;
    std::vector<std::shared_ptr<Lookup>> lookups_;
};

}  // namespace quillmark::http::detail
