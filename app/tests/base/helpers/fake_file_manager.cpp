// Stands in for the desktop's file manager on a test's private session bus:
// owns org.freedesktop.FileManager1, prints "ready" once it does, and prints
// every ShowItems call as "ShowItems" followed by each URI and the startup id,
// separated by "|". With "fail" as its argument it answers those calls with an
// error instead. It answers calls in order, so a test that has the answer to a
// later ShowFolders call knows that every earlier call has been answered.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QTextStream>

class FileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    explicit FileManager(bool fail) : m_fail(fail) {}

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        QTextStream(stdout) << "ShowItems|" << uris.join(QLatin1Char('|')) << '|' << startupId << Qt::endl;
        if (m_fail)
            sendErrorReply(QDBusError::Failed, QStringLiteral("no window today"));
    }

    void ShowFolders(const QStringList& uris, const QString& startupId) {}

private:
    bool m_fail;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FileManager manager(app.arguments().contains(QStringLiteral("fail")));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.FileManager1")))
        return 1;
    QTextStream(stdout) << "ready" << Qt::endl;
    return app.exec();
}

#include "fake_file_manager.moc"
