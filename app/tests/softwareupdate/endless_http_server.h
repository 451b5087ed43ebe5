#pragma once
// An HTTP server on 127.0.0.1, on a thread of its own, whose answer to every
// request does not end: status 200, the given Content-Length or none, then
// blocks of zeros for as long as the client reads them. It stops by itself
// after 256 MiB, so that a client that never stops cannot keep it going.

#include <atomic>
#include <future>

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace qmtest {

class EndlessHttpServer : public QThread {
public:
    // `contentLength` empty: no Content-Length field, the body ends only with the connection.
    explicit EndlessHttpServer(const QByteArray& contentLength = QByteArray()) : m_contentLength(contentLength) {
        std::future<void> listening = m_listening.get_future();
        start();
        listening.wait();
    }
    ~EndlessHttpServer() override {
        quit();
        wait();
    }

    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    // Body bytes handed to the connections so far.
    qint64 sent() const { return m_sent; }

protected:
    void run() override {
        QTcpServer server;
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->property("answered").toBool() && socket->readAll().contains("\r\n\r\n")) {
                        socket->setProperty("answered", true);
                        QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
                        if (!m_contentLength.isEmpty())
                            head += "Content-Length: " + m_contentLength + "\r\n";
                        socket->write(head + "\r\n");
                        feed(socket);
                    }
                });
                QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
            }
        });
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        m_listening.set_value();
        exec();
    }

private:
    // Keeps about a megabyte queued on the connection.
    void feed(QTcpSocket* socket) {
        static const QByteArray block(64 * 1024, '\0');
        while (socket->property("answered").toBool() && socket->bytesToWrite() < (1 << 20) && m_sent < (256 << 20)) {
            socket->write(block);
            m_sent += block.size();
        }
        if (m_sent >= (256 << 20))
            socket->disconnectFromHost();
    }

    const QByteArray m_contentLength;
    std::promise<void> m_listening;
    quint16 m_port = 0;  // written before m_listening is set
    std::atomic<qint64> m_sent{0};
};

}  // namespace qmtest
