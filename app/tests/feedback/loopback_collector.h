#pragma once
// An HTTP server on 127.0.0.1 with a thread of its own, so that it also answers
// requests that block the test's thread. It records the request line and the
// header fields of every request and answers with the page of the requested
// path (404 for a path it has none for; with no pages at all, 200 and nothing),
// then closes.
// Collectors may share one record, which then holds the order of arrival
// across them.

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

struct ReceivedRequest {
    quint16 port = 0;            // of the collector that received it
    QByteArray line;             // "GET /collect?... HTTP/1.1"
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray target() const { return line.split(' ').value(1); }
    QList<QByteArray> values(const QByteArray& name) const {
        QList<QByteArray> found;
        for (const auto& header : headers)
            if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                found << header.second;
        return found;
    }
};

class RequestRecord {
public:
    void add(ReceivedRequest request) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests << std::move(request);
        }
        m_changed.notify_all();
    }

    // True once `count` requests have arrived; false after 60 s.
    bool waitFor(int count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_requests.size() >= count; });
    }

    QList<ReceivedRequest> requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.clear();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QList<ReceivedRequest> m_requests;
};

class LoopbackCollector : public QThread {
public:
    explicit LoopbackCollector(RequestRecord& record, QMap<QByteArray, QByteArray> pages = {})
        : m_record(record), m_pages(std::move(pages)) {
        std::future<void> listening = m_listening.get_future();
        start();
        listening.wait();
    }
    ~LoopbackCollector() override {
        quit();
        wait();
    }

    quint16 port() const { return m_port; }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

protected:
    void run() override {
        QTcpServer server;
        std::map<QTcpSocket*, QByteArray> buffers;
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [&buffers, socket] {
                    buffers.erase(socket);
                    socket->deleteLater();
                });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, &buffers, socket] {
                    QByteArray& buffer = buffers[socket];
                    buffer += socket->readAll();
                    const int end = buffer.indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    answer(socket, buffer.left(end));
                    buffer.clear();
                });
            }
        });
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        m_listening.set_value();
        exec();
    }

private:
    void answer(QTcpSocket* socket, const QByteArray& head) {
        const QList<QByteArray> lines = head.split('\n');
        ReceivedRequest request;
        request.port = m_port;
        request.line = lines.value(0).trimmed();
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers << qMakePair(lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed());
        }
        const QByteArray path = request.target().split('?').value(0);
        m_record.add(std::move(request));
        const bool found = m_pages.isEmpty() || m_pages.contains(path);
        const QByteArray body = m_pages.value(path);
        socket->write(QByteArray(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                      "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                      body);
        socket->disconnectFromHost();
    }

    RequestRecord& m_record;
    const QMap<QByteArray, QByteArray> m_pages;
    std::promise<void> m_listening;
    quint16 m_port = 0;  // written before m_listening is set
};
