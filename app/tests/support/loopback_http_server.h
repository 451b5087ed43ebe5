#pragma once
// An HTTP server on 127.0.0.1 with a thread of its own, so that it also answers
// requests that block the test's thread. It records the request line, the
// header fields in the order sent and the body of every request, and answers
// with the reply served for the requested path (404 for a path it has none
// for; with none served at all, 200 and nothing), then closes.
// Servers may share one record, which then holds the order of arrival across
// them.

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace qmtest {

struct ReceivedRequest {
    quint16 port = 0;  // of the server that received it
    QByteArray line;   // "GET /collect?... HTTP/1.1"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray method() const { return line.split(' ').value(0); }
    QByteArray target() const { return line.split(' ').value(1); }
    QByteArray path() const { return target().split('?').value(0); }
    // The values of the fields of that name, compared without case.
    QList<QByteArray> values(const QByteArray& name) const {
        QList<QByteArray> found;
        for (const auto& header : headers)
            if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                found << header.second;
        return found;
    }
    QByteArray value(const QByteArray& name) const { return values(name).value(0); }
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

class LoopbackHttpServer : public QThread {
public:
    // Records into `record` when given, into a record of its own otherwise.
    explicit LoopbackHttpServer(RequestRecord* record = nullptr) : m_record(record ? record : &m_ownRecord) {
        std::future<void> listening = m_listening.get_future();
        start();
        listening.wait();
    }
    ~LoopbackHttpServer() override {
        quit();
        wait();
        // Under the lock the server thread took: its end is not visible to ThreadSanitizer otherwise.
        std::lock_guard<std::mutex> lock(m_repliesMutex);
        m_replies.clear();
    }

    // The answer to requests for `path` (without the query).
    void serve(const QByteArray& path, int status, const QByteArray& body) {
        std::lock_guard<std::mutex> lock(m_repliesMutex);
        m_replies[path] = {status, body};
    }

    quint16 port() const { return m_port; }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    RequestRecord& record() { return *m_record; }
    QList<ReceivedRequest> requests() { return m_record->requests(); }

protected:
    void run() override {
        // Declared first, so that it outlives the server: the sockets the server
        // deletes with itself still drop their buffers as they disconnect.
        std::map<QTcpSocket*, QByteArray> buffers;
        QTcpServer server;
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [&buffers, socket] {
                    buffers.erase(socket);
                    socket->deleteLater();
                });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, &buffers, socket] {
                    QByteArray& buffer = buffers[socket];
                    buffer += socket->readAll();
                    if (answerWhenWhole(socket, buffer))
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
    // Answers once the head and the body its Content-Length announces are in.
    bool answerWhenWhole(QTcpSocket* socket, const QByteArray& buffer) {
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        ReceivedRequest request;
        request.port = m_port;
        request.line = lines.value(0).trimmed();
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers << qMakePair(lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = request.value("Content-Length").toInt();
        if (buffer.size() < end + 4 + length)
            return false;
        request.body = buffer.mid(end + 4, length);
        const QByteArray path = request.path();
        m_record->add(std::move(request));

        QPair<int, QByteArray> reply{200, {}};
        {
            std::lock_guard<std::mutex> lock(m_repliesMutex);
            if (!m_replies.isEmpty())
                reply = m_replies.value(path, {404, QByteArray()});
        }
        socket->write("HTTP/1.1 " + QByteArray::number(reply.first) + " Status\r\nConnection: close\r\n"
                      "Content-Length: " + QByteArray::number(reply.second.size()) + "\r\n\r\n" + reply.second);
        socket->disconnectFromHost();
        return true;
    }

    RequestRecord m_ownRecord;
    RequestRecord* const m_record;
    std::mutex m_repliesMutex;
    QHash<QByteArray, QPair<int, QByteArray>> m_replies;
    std::promise<void> m_listening;
    quint16 m_port = 0;  // written before m_listening is set
};

}  // namespace qmtest
