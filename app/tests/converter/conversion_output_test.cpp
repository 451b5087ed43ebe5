// The output file a conversion reserves: made new, removed when the job does
// not finish or its item goes, and never anything else that another user has
// put under its name since.

#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "base/second_user.h"
#include "converter/viewmodel/detail/conversion_output.h"

using ViewModel::detail::ConversionOutput;

class ConversionOutputTest : public QObject {
    Q_OBJECT

private slots:
    void madeNew() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.mp3"));
        const std::shared_ptr<ConversionOutput> output = ConversionOutput::reserve(path);
        QVERIFY(output);
        QVERIFY(QFileInfo(path).isFile());
        QVERIFY(!output->identity().empty());
        // A name taken already, by a file or a link, is not reserved again.
        QVERIFY(!ConversionOutput::reserve(path));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("nowhere")), folder.filePath(QStringLiteral("link.mp3"))));
        QVERIFY(!ConversionOutput::reserve(folder.filePath(QStringLiteral("link.mp3"))));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("nowhere"))));
    }

    // In a folder others may write to (no sticky bit), a second user renames
    // one of this user's files onto the reserved name: whatever then ends the
    // output leaves that file whole under the name.
    void endOfTheOutput_data() {
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("kept");
        QTest::newRow("failed") << false << "failed" << false;
        QTest::newRow("finished") << false << "finished" << true;
        QTest::newRow("abandoned") << false << "abandoned" << false;
        QTest::newRow("removed by the user") << false << "removed" << false;
        QTest::newRow("replaced, failed") << true << "failed" << true;
        QTest::newRow("replaced, abandoned") << true << "abandoned" << true;
        QTest::newRow("replaced, removed by the user") << true << "removed" << true;
    }

    void endOfTheOutput() {
        QFETCH(bool, replaced);
        QFETCH(QString, end);
        QFETCH(bool, kept);
        const QString user = basetest::secondUser();
        if (replaced && user.isEmpty())
            QSKIP("A second local user is made only when the test runs as root.");
        QTemporaryDir folder;
        QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0777) == 0);
        const QString own = folder.filePath(QStringLiteral("own.txt"));
        QFile file(own);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
        file.close();
        const QString path = folder.filePath(QStringLiteral("out.mp3"));
        const std::shared_ptr<ConversionOutput> output = ConversionOutput::reserve(path);
        QVERIFY(output);
        if (replaced)
            QCOMPARE(QProcess::execute(QStringLiteral("runuser"), {"-u", user, "--", "mv", "-f", own, path}), 0);

        if (end == QLatin1String("failed")) {
            output->jobEnded(false);
        } else if (end == QLatin1String("finished")) {
            output->jobEnded(true);
        } else if (end == QLatin1String("abandoned")) {
            output->abandon();
            output->jobEnded(true);
            QVERIFY(ConversionOutput::waitForAbandonedJobs(0));
        } else {
            output->jobEnded(true);
            output->remove();
        }
        QCOMPARE(QFileInfo::exists(path), kept);
        if (replaced) {
            QFile left(path);
            QVERIFY(left.open(QIODevice::ReadOnly));
            QCOMPARE(left.readAll(), QByteArray("precious"));
        }
    }
};

QTEST_GUILESS_MAIN(ConversionOutputTest)
#include "conversion_output_test.moc"
