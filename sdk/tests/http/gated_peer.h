#pragma once
// An HTTP peer on 127.0.0.1 that holds every answer until the test opens the
// gate for it: it records when each request arrives and when each answer goes
// out, in one sequence, so that a test can tell what started before what.

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include "support/waiting.h"

namespace qmtest {

class GatedPeer {
public:
    enum Step { Arrived, Answered };

    explicit GatedPeer(std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok")
        : reply_(std::move(reply)),
          acceptor_(io_, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)),
          thread_([this] { accept(); }) {}

    ~GatedPeer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            gate_ = 1 << 30;
        }
        changed_.notify_all();
        boost::system::error_code ignored;
        // Wakes the blocking accept.
        boost::asio::ip::tcp::socket wake(io_);
        wake.connect(acceptor_.local_endpoint(), ignored);
        thread_.join();
        for (auto& connection : connections_)
            connection.join();
    }

    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + path;
    }

    // Lets `count` more answers go out.
    void open(int count) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            gate_ += count;
        }
        changed_.notify_all();
    }

    // Waits until `count` requests have arrived; false when they did not in time.
    bool waitForArrivals(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kGenerous, [&] { return arrivals_ >= count; });
    }

    std::vector<Step> steps() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return steps_;
    }

private:
    void accept() {
        for (;;) {
            boost::asio::ip::tcp::socket socket(io_);
            boost::system::error_code ec;
            acceptor_.accept(socket, ec);
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_ || ec)
                return;
            connections_.emplace_back([this, s = std::move(socket)]() mutable { serve(s); });
        }
    }

    void serve(boost::asio::ip::tcp::socket& socket) {
        boost::system::error_code ec;
        boost::asio::streambuf head;
        boost::asio::read_until(socket, head, "\r\n\r\n", ec);
        if (ec)
            return;
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrivals_;
        steps_.push_back(Arrived);
        changed_.notify_all();
        changed_.wait(lock, [&] { return gate_ > 0; });
        --gate_;
        if (stopping_)
            return;
        steps_.push_back(Answered);
        lock.unlock();
        boost::asio::write(socket, boost::asio::buffer(reply_), ec);
        socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
    }

    std::string reply_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Step> steps_;
    std::size_t arrivals_ = 0;
    int gate_ = 0;
    bool stopping_ = false;
    std::list<std::thread> connections_;
    std::thread thread_;
};

}  // namespace qmtest
