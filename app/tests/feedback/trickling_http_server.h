#pragma once
// An HTTP server on 127.0.0.1, on a thread of its own, that answers every
// request with status 200 and a body of a thousand bytes sent one byte every
// half second: a download from it takes over eight minutes.

#include <atomic>
#include <future>

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace qmtest {

class TricklingHttpServer : public QThread {
public:
    TricklingHttpServer() {
        std::future<void> listening = m_listening.get_future();
        start();
        listening.wait();
    }
    ~TricklingHttpServer() override {
        quit();
        wait();
    }

    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    // Requests whose answer has begun to trickle.
    int answered() const { return m_answered.load(); }

protected:
    void run() override {
        QTcpServer server;
        QTimer tick;
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->property("answered").toBool() && socket->readAll().contains("\r\n\r\n")) {
                        socket->setProperty("answered", true);
                        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 1000\r\n\r\n");
                        socket->flush();
                        ++m_answered;
                    }
                });
                QObject::connect(&tick, &QTimer::timeout, socket, [socket] {
                    if (socket->property("answered").toBool())
                        socket->write("x", 1);
                });
            }
        });
        tick.start(500);
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        m_listening.set_value();
        exec();
    }

private:
    std::promise<void> m_listening;
    quint16 m_port = 0;  // written before m_listening is set
    std::atomic<int> m_answered{0};
};

}  // namespace qmtest
