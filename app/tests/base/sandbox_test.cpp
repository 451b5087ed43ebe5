#include "base/sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include "base/linux/mac_sandbox.h"
#include "support/settings_folder.h"

using Base::Sandbox;
using Base::OSX::MacSandbox;

namespace {

constexpr int generous = 60000;
const char* const childMode = "--start-in-child";

QString storedName(const QString& path) {
    return QString::fromLatin1(path.toUtf8().toBase64());
}

// A new file in `folder` whose stored name does, or does not, hold a "/"
// ("???" gives one at some alignment).
QString makeFile(const QString& folder, bool slashInName) {
    for (int i = 0; i < 1000; ++i) {
        const QString path = folder + QStringLiteral("/file ü %1 %2").arg(QString(i % 4, QLatin1Char('?'))).arg(i);
        if (storedName(path).contains(QLatin1Char('/')) != slashInName || QFile::exists(path))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        return path;
    }
    return QString();
}

bool holdsAccess(const QString& path) {
    return MacSandbox::isAccessing(MacSandbox::resolveBookmark(path.toUtf8()));
}

// Another run of the application: starts access to each path and prints
// "true" or "false" for each.
QStringList startInOtherRun(const QStringList& paths) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{childMode} + paths);
    if (!child.waitForFinished(generous) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {QStringLiteral("<child failed>")};
    return QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int runChild(const QStringList& paths) {
    QTextStream out(stdout);
    for (const QString& path : paths)
        out << (Sandbox::startAccessingResource(path) ? "true" : "false") << '\n';
    return 0;
}

}  // namespace

class SandboxTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_files;

private slots:
    void initTestCase() {
        QVERIFY(m_files.isValid());
    }

    void countsStarts() {
        const QString path = makeFile(m_files.path(), false);
        QVERIFY(Sandbox::startAccessingResource(path));
        QVERIFY(Sandbox::startAccessingResource(path));
        Sandbox::stopAccessingResource(path);
        QVERIFY(holdsAccess(path));
        Sandbox::stopAccessingResource(path);
        QVERIFY(!holdsAccess(path));
        Sandbox::stopAccessingResource(path);
        QVERIFY(Sandbox::startAccessingResource(path));
        QVERIFY2(holdsAccess(path), "an extra stop is not counted against the next start");
        Sandbox::stopAccessingResource(path);
        QVERIFY(!holdsAccess(path));
    }

    void stopWithoutStart() {
        const QString path = makeFile(m_files.path(), false);
        Sandbox::stopAccessingResource(path);
        QVERIFY(Sandbox::startAccessingResource(path));
        QVERIFY(holdsAccess(path));
        Sandbox::stopAccessingResource(path);
        QVERIFY(!holdsAccess(path));
    }

    void missingFiles_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("never existed") << m_files.filePath("missing");
        QTest::newRow("empty") << QString();
    }

    void missingFiles() {
        QFETCH(QString, path);
        QVERIFY(!Sandbox::startAccessingResource(path));
        QVERIFY(!QSettings().contains("Sandbox/resources/" + storedName(path)));
    }

    // Access to a file that went away is refused, and the refused start is not counted.
    void fileRemovedAfterItsBookmark() {
        const QString path = makeFile(m_files.path(), false);
        QVERIFY(Sandbox::startAccessingResource(path));
        Sandbox::stopAccessingResource(path);
        QVERIFY(QFile::remove(path));
        QVERIFY(!Sandbox::startAccessingResource(path));
        QVERIFY(!holdsAccess(path));
        QFile(path).open(QIODevice::WriteOnly);
        QVERIFY(Sandbox::startAccessingResource(path));
        Sandbox::stopAccessingResource(path);
        QVERIFY(!holdsAccess(path));
    }

    void bookmarksAreStored() {
        const QString path = makeFile(m_files.path(), false);
        QVERIFY(Sandbox::startAccessingResource(path));
        QSettings settings;
        QCOMPARE(settings.value("Sandbox/resources/" + storedName(path)).toByteArray(), path.toUtf8());
    }

    // A bookmark made in one run is used in the next: the stored bookmark is
    // pointed at another file, and the next run reaches that one through it
    // although the chosen path has gone. A name holding "/" is stored in
    // nested groups, not read back, and made anew.
    void bookmarksPersistAcrossRuns() {
        const QString plain = makeFile(m_files.path(), false);
        const QString nested = makeFile(m_files.path(), true);
        const QString moved = makeFile(m_files.path(), false);
        QCOMPARE(startInOtherRun({plain, nested}), (QStringList{"true", "true"}));

        QSettings settings;
        QCOMPARE(settings.value("Sandbox/resources/" + storedName(plain)).toByteArray(), plain.toUtf8());
        QCOMPARE(settings.value("Sandbox/resources/" + storedName(nested)).toByteArray(), nested.toUtf8());
        settings.setValue("Sandbox/resources/" + storedName(plain), moved.toUtf8());
        settings.setValue("Sandbox/resources/" + storedName(nested), moved.toUtf8());
        settings.sync();
        QVERIFY(QFile::remove(plain));
        QVERIFY(QFile::remove(nested));

        QCOMPARE(startInOtherRun({plain, nested}), (QStringList{"true", "false"}));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qmtest::nameTestApplication();
    const QStringList arguments = app.arguments();
    if (arguments.size() > 1 && arguments.at(1) == QLatin1String(childMode))
        return runChild(arguments.mid(2));

    // Both runs share a settings folder of their own.
    QTemporaryDir config;
    if (!qmtest::useOwnSettingsFolder(config))
        return 1;
    SandboxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sandbox_test.moc"
