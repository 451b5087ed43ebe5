#pragma once
// A proxy of one connection on 127.0.0.1 that answers from a script: each step
// waits for an exact number of bytes from the client, then sends its reply
// (and closes, when the step says so). After the script it records whatever
// else the client sends until the client closes. Lets a test check the bytes a
// proxy handshake sends and how the client takes any reply.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "support/waiting.h"

namespace qmtest {

class ScriptedProxy {
public:
    struct Step {
        std::size_t expect;  // bytes to take from the client first
        std::string reply;
        bool close = false;  // close the connection after the reply
    };

    explicit ScriptedProxy(std::vector<Step> script)
        : script_(std::move(script)),
          acceptor_(io_, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)),
          socket_(io_) {
        acceptor_.async_accept(socket_, [this](boost::system::error_code ec) {
            if (ec)
                return done();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                connected_ = true;
            }
            run(0);
        });
        thread_ = std::thread([this] { io_.run(); });
    }

    ~ScriptedProxy() {
        io_.stop();
        thread_.join();
    }

    ScriptedProxy(const ScriptedProxy&) = delete;
    ScriptedProxy& operator=(const ScriptedProxy&) = delete;

    std::string service() const { return std::to_string(acceptor_.local_endpoint().port()); }

    // All the client sent, once it closed its end (or the script closed it).
    std::string received() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, kGenerous, [&] { return finished_; });
        return received_;
    }

    // Waits until `bytes` bytes have arrived; false when they did not in time.
    bool waitForBytes(std::size_t bytes) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kGenerous, [&] { return received_.size() >= bytes; });
    }

    // Whether a client connected at all; meaningful once the client is done.
    bool connected() {
        std::lock_guard<std::mutex> lock(mutex_);
        return connected_;
    }

private:
    void run(std::size_t index) {
        if (index == script_.size())
            return drain();
        buffer_.assign(script_[index].expect, '\0');
        boost::asio::async_read(socket_, boost::asio::buffer(buffer_), [this, index](boost::system::error_code ec,
                                                                                      std::size_t n) {
            record(buffer_.data(), n);
            if (ec)
                return done();
            boost::asio::async_write(socket_, boost::asio::buffer(script_[index].reply),
                                     [this, index](boost::system::error_code ec, std::size_t) {
                                         if (ec || script_[index].close)
                                             return done();
                                         run(index + 1);
                                     });
        });
    }

    void drain() {
        buffer_.assign(4096, '\0');
        socket_.async_read_some(boost::asio::buffer(buffer_), [this](boost::system::error_code ec, std::size_t n) {
            record(buffer_.data(), n);
            if (ec)
                return done();
            drain();
        });
    }

    void record(const char* data, std::size_t n) {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(data, n);
        changed_.notify_all();
    }

    void done() {
        boost::system::error_code ignored;
        socket_.close(ignored);
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    std::vector<Step> script_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::ip::tcp::socket socket_;
    std::string buffer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string received_;
    bool connected_ = false;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace qmtest
