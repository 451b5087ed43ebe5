#pragma once
// A peer of one connection on the loopback, run by the test itself where the
// test must know what a client sent, or when: it records every byte it
// receives, answers the first request head with a given reply, and keeps the
// connection open until the test lets it go or the client closes.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include "support/waiting.h"

namespace qmtest {

class CapturePeer {
public:
    // `reply` goes out once a request head has arrived; an empty reply sends nothing.
    // `address` is a loopback address to listen on ("::1" for IPv6).
    explicit CapturePeer(std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n",
                         const std::string& address = "127.0.0.1")
        : reply_(std::move(reply)),
          acceptor_(io_, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address(address), 0)),
          thread_([this] { serve(); }) {}

    ~CapturePeer() {
        release();
        thread_.join();
    }

    CapturePeer(const CapturePeer&) = delete;
    CapturePeer& operator=(const CapturePeer&) = delete;

    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
    std::string service() const { return std::to_string(port()); }

    // Lets the peer close its end.
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    // Waits until `bytes` bytes have arrived; false when they did not in time.
    bool waitForBytes(std::size_t bytes) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kGenerous, [&] { return received_.size() >= bytes; });
    }

    // Waits until the client has closed its end (or the peer was released) and returns all it sent.
    std::string received() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, kGenerous, [&] { return finished_; });
        return received_;
    }

private:
    void serve() {
        boost::system::error_code ec;
        boost::asio::ip::tcp::socket socket(io_);
        // Polled rather than blocking, so that the destructor never waits for a client.
        acceptor_.non_blocking(true);
        for (;;) {
            acceptor_.accept(socket, ec);
            if (ec != boost::asio::error::would_block && ec != boost::asio::error::try_again)
                break;
            std::unique_lock<std::mutex> lock(mutex_);
            if (changed_.wait_for(lock, std::chrono::milliseconds(1), [&] { return released_; }))
                break;
        }
        if (!ec) {
            socket.non_blocking(true);
            bool replied = reply_.empty();
            for (;;) {
                char data[4096];
                const std::size_t n = socket.read_some(boost::asio::buffer(data), ec);
                std::unique_lock<std::mutex> lock(mutex_);
                if (ec == boost::asio::error::would_block) {
                    if (changed_.wait_for(lock, std::chrono::milliseconds(1), [&] { return released_; }))
                        break;
                    continue;
                }
                if (ec)
                    break;
                received_.append(data, n);
                changed_.notify_all();
                if (!replied && received_.find("\r\n\r\n") != std::string::npos) {
                    lock.unlock();
                    replied = true;
                    socket.non_blocking(false);
                    boost::asio::write(socket, boost::asio::buffer(reply_), ec);
                    socket.non_blocking(true);
                }
            }
        }
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    std::string reply_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string received_;
    bool released_ = false;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace qmtest
