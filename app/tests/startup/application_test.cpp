#include <memory>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "base/application.h"
#include "support/test_environment.h"
#include "test_initializer.h"

// The real program started beside this process, which holds the single
// instance as a first start of the program would.
class ApplicationTest : public QObject {
    Q_OBJECT

public:
    explicit ApplicationTest(Base::Application& first) : m_first(first) {}

private:
    struct Finished {
        int exitCode = -1;
        qint64 elapsedMs = 0;
        QByteArray output;
    };

    // Runs the program with its own HOME and XDG folders; the single-instance
    // channel is this process's.
    Finished start(const QStringList& arguments) {
        const QTemporaryDir& home = *m_homes.emplace_back(std::make_unique<QTemporaryDir>());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.insert(QString::fromLatin1(variable), home.filePath(QString::fromLatin1(variable)));

        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        process.start(qmtest::pathFromEnvironment("QM_AUDREL_PATH"), arguments);
        Finished finished;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            process.kill();
            process.waitForFinished();
            return finished;
        }
        finished.elapsedMs = clock.elapsed();
        finished.exitCode = process.exitCode();
        finished.output = process.readAll();
        return finished;
    }

    // What the program left for the running instance, read now rather than at the next poll.
    QStringList messagesLeft() {
        QSignalSpy spy(&m_first, &Base::Application::messageAvailable);
        m_first.checkForMessage();
        QStringList messages;
        for (const QList<QVariant>& arguments : spy)
            messages << arguments.at(0).toString();
        return messages;
    }

    Base::Application& m_first;
    std::vector<std::unique_ptr<QTemporaryDir>> m_homes;

private slots:
    void secondStartHandsOver_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("updated");
        QTest::newRow("no arguments") << QStringList() << false;
        QTest::newRow("help and version") << QStringList{"--help", "--version", "-h", "-v"} << false;
        QTest::newRow("options and a file") << QStringList{"--locale", "de", "/tmp/some video.mp4"} << false;
        QTest::newRow("after an update") << QStringList{"--suupdated=1"} << true;
    }

    void secondStartHandsOver() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, updated);
        const Finished finished = start(arguments);
        QCOMPARE(finished.exitCode, 0);
        if (updated)
            // The copy that has just been installed gives the old one 2 seconds to go.
            QVERIFY2(finished.elapsedMs >= 2000, qPrintable(QString::number(finished.elapsedMs)));
        else
            // Only a guard against a start that waits on the first instance;
            // how quickly it hands over is not this test's to measure.
            QVERIFY2(finished.elapsedMs < 15000, qPrintable(QString::number(finished.elapsedMs)));
        QCOMPARE(messagesLeft(), QStringList{(QStringList{qmtest::pathFromEnvironment("QM_AUDREL_PATH")} + arguments).join(' ')});
        // Help and version are accepted and print nothing.
        QVERIFY2(!finished.output.contains("Usage:"), finished.output.constData());
        QVERIFY2(!finished.output.contains("Audrel 3.0.1.936"), finished.output.constData());
    }

    void installsBesideARunningInstance() {
        QTemporaryDir target;
        QVERIFY(target.isValid());
        const Finished finished =
            start({QStringLiteral("--suinstall=") + target.path(), QStringLiteral("--sunolaunch=1")});
        QCOMPARE(finished.exitCode, 0);
        QVERIFY(messagesLeft().isEmpty());
        // This copy's bundle went to the folder named.
        QVERIFY(QFileInfo(target.filePath(QStringLiteral("bin/audrel"))).isExecutable());
        QVERIFY(QFileInfo::exists(target.filePath(QStringLiteral("Resources/eula.txt"))));
        // The copy that installs runs from the update folder: it counts its
        // start in its settings but records no launch in the registry beside them.
        const QDir settings(m_homes.back()->filePath(QStringLiteral("XDG_CONFIG_HOME/") +
                                                     Audrel::productDescription().organizationName));
        QVERIFY2(settings.exists(Audrel::productDescription().applicationName + QStringLiteral(".conf")),
                 qPrintable(settings.entryList().join(' ')));
        QVERIFY(!settings.exists(QStringLiteral("ApplicationDirectories.conf")));
    }
};

int main(int argc, char** argv) {
    // The single-instance channel and lock live in folders of this test alone.
    QTemporaryDir runtime;
    if (!runtime.isValid())
        return 3;
    qputenv("TMPDIR", QFile::encodeName(runtime.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qmtest::pointServicesNowhere(runtime);

    Base::Application first(argc, argv);
    if (first.initialize(Audrel::productDescription().instanceKey, false))
        return 4;
    ApplicationTest test(first);
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
