#pragma once
// A peer on 127.0.0.1 that answers its n-th connection with the n-th of a list
// of replies and records every request head, for clients that make several
// requests in a row. Connections are served one after another; past the list
// each gets a 404.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include "support/waiting.h"

namespace qmtest {

struct SequenceReply {
    std::string bytes;
    // After the bytes: close at once, or stay silent until the client closes.
    bool stall = false;
};

class SequencePeer {
public:
    explicit SequencePeer(std::vector<SequenceReply> replies)
        : replies_(std::move(replies)),
          acceptor_(io_, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)),
          thread_([this] { serve(); }) {}

    ~SequencePeer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        thread_.join();
    }

    SequencePeer(const SequencePeer&) = delete;
    SequencePeer& operator=(const SequencePeer&) = delete;

    std::string url(const std::string& path = "/file.bin") const {
        return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + path;
    }

    std::vector<std::string> heads() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return heads_;
    }

    // The value of `name` in each request head, "" where it is missing.
    std::vector<std::string> field(const std::string& name) const {
        std::vector<std::string> values;
        for (const std::string& head : heads()) {
            const auto at = head.find("\r\n" + name + ": ");
            values.push_back(at == std::string::npos
                                 ? std::string()
                                 : head.substr(at + name.size() + 4, head.find("\r\n", at + 2) - at - name.size() - 4));
        }
        return values;
    }

private:
    bool stopped() {
        std::lock_guard<std::mutex> lock(mutex_);
        return stopped_;
    }

    // Polled, so that the destructor never waits for a client.
    template <class Step>
    bool poll(Step step) {
        for (;;) {
            boost::system::error_code ec;
            step(ec);
            if (ec != boost::asio::error::would_block && ec != boost::asio::error::try_again)
                return !ec;
            if (stopped())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void serve() {
        acceptor_.non_blocking(true);
        for (std::size_t n = 0;; ++n) {
            boost::asio::ip::tcp::socket socket(io_);
            if (!poll([&](boost::system::error_code& ec) { acceptor_.accept(socket, ec); }))
                return;
            socket.non_blocking(true);
            std::string head;
            char data[4096];
            while (head.find("\r\n\r\n") == std::string::npos) {
                std::size_t got = 0;
                if (!poll([&](boost::system::error_code& ec) { got = socket.read_some(boost::asio::buffer(data), ec); }))
                    break;
                head.append(data, got);
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                heads_.push_back(head.substr(0, head.find("\r\n\r\n") + 2));
            }
            const SequenceReply reply =
                n < replies_.size() ? replies_[n] : SequenceReply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
            socket.non_blocking(false);
            boost::system::error_code ec;
            boost::asio::write(socket, boost::asio::buffer(reply.bytes), ec);
            socket.non_blocking(true);
            if (reply.stall)
                poll([&](boost::system::error_code& e) {
                    if (socket.read_some(boost::asio::buffer(data), e) > 0 && !e)
                        e = boost::asio::error::would_block;
                });
            socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
        }
    }

    std::vector<SequenceReply> replies_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    mutable std::mutex mutex_;
    bool stopped_ = false;
    std::vector<std::string> heads_;
    std::thread thread_;
};

}  // namespace qmtest
