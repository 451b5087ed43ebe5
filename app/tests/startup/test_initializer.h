#pragma once
// The product's initialiser with its steps within reach of a test, over the
// process's own HTTP context and request pool.

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include "converter/app_initializer.h"
#include "converter/product_description.h"

namespace qmtest {

class TestInitializer : public Audrel::AppInitializer {
public:
    TestInitializer(quillmark::http::HttpApplicationContext& context,
                    const QSharedPointer<quillmark::http::HttpRequestsPool>& pool)
        : Audrel::AppInitializer(QStringLiteral("qrc:/qml/Main.qml"), Audrel::productDescription(), context, pool) {}

    using Audrel::AppInitializer::appcastUrl;
    using Audrel::AppInitializer::checkAgreement;
    using Audrel::AppInitializer::initResources;
    using Audrel::AppInitializer::initSingletons;
    using Audrel::AppInitializer::locale;
    using Audrel::AppInitializer::logSources;
    using Audrel::AppInitializer::messagesUrl;
    using Audrel::AppInitializer::parseArgs;
    using Audrel::AppInitializer::userNotificationCenter;
};

// Points every service of the makers at a loopback port that nothing listens
// on, in this process and those it starts, so requests fail at once. An empty
// certificate store (in `folder`) keeps HTTPS requests from first reading the
// system's.
inline void pointServicesNowhere(const QTemporaryDir& folder) {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(server.serverPort());
    server.close();
    qputenv("QM_WEB_HOST", closed);
    qputenv("QM_ANALYTICS_URL", "http://" + closed + "/collect");
    qputenv("QM_PUBLIC_ANALYTICS_URL", "http://" + closed + "/collect");
    QFile certificates(folder.filePath(QStringLiteral("no-certificates.pem")));
    certificates.open(QIODevice::WriteOnly);
    qputenv("SSL_CERT_FILE", QFile::encodeName(certificates.fileName()));
    qputenv("SSL_CERT_DIR", QFile::encodeName(folder.filePath(QStringLiteral("no-certificates"))));
}

}  // namespace qmtest
