/*
 * Checks Feedback::User::identifier, the client id kept under Analytics/clientId in QSettings, by
 * running this same program as a child with --print-client-id, so each reading comes from a fresh
 * process. main names the application before taking either path, so the parent and its children
 * read the same settings. The parent moves settings into a private folder that the children
 * inherit, then compares what they print with what it reads from the settings.
 */
#include "feedback/user.h"

#include <thread>

#include <QProcess>
#include <QSettings>
#include <QUuid>
#include <QtTest>

#include "private_settings.h"

using Feedback::User;

namespace {

// The single argument that makes a run of this program a child that only prints the identifier.
const char printIdentifier[] = "--print-client-id";

void nameTheApplication() {
    QCoreApplication::setOrganizationName("feedback.test");
    QCoreApplication::setApplicationName("UserTest");
}

}  // namespace

// Each run is a process of its own: the identifier is computed once per process.
class UserTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The runs inherit the folder through the environment.
        QVERIFY(m_settings.use("UserTest"));
    }

    // The first run stores a lowercase 36-character uuid, a second run reads the same value back,
    // and deleting the key makes the next run store a different one.
    void keptAcrossRunsAndRenewedWhenDeleted() {
        const QString first = run();
        QCOMPARE(first.size(), 36);
        QVERIFY(!QUuid::fromString(first).isNull());
        QCOMPARE(first, first.toLower());
        QCOMPARE(stored(), first);

        QCOMPARE(run(), first);

        removeStored();
        const QString renewed = run();
        QVERIFY(!QUuid::fromString(renewed).isNull());
        QVERIFY(renewed != first);
        QCOMPARE(stored(), renewed);
    }

    // Whatever form a stored value has, it is the client id.
    void storedValueUsedAsItStands() {
        {
            // Scoped so that the QSettings object is destroyed, and its value written out, before
            // the child reads the settings.
            QSettings settings;
            settings.setValue("Analytics/clientId", "not a uuid & more");
        }
        QCOMPARE(run(), QStringLiteral("not a uuid & more"));
    }

    void sameOnEveryCallAndThread() {
        QString fromThread;
        // Two threads ask at the same moment, to check that the once-per-process computation hands
        // both of them the same value.
        std::thread other([&] { fromThread = User::identifier(); });
        const QString here = User::identifier();
        other.join();
        QCOMPARE(fromThread, here);
        QCOMPARE(User::identifier(), here);
    }

private:
    // A child that outlasts 60 s or exits non-zero yields a marker text that matches no
    // identifier, so the caller's comparison fails instead of hanging.
    QString run() {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {printIdentifier});
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            return QStringLiteral("<run failed>");
        return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    }

    QString stored() const {
        QSettings settings;
        return settings.value("Analytics/clientId").toString();
    }

    void removeStored() const {
        QSettings settings;
        settings.remove("Analytics/clientId");
    }

    PrivateSettings m_settings;
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    nameTheApplication();
    // Child mode: exactly one argument equal to the flag prints the identifier and exits before
    // QtTest parses any arguments.
    if (argc == 2 && qstrcmp(argv[1], printIdentifier) == 0) {
        QTextStream(stdout) << User::identifier() << '\n';
        return 0;
    }
    UserTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "user_test.moc"
