/*
 * Checks the Platform queries on a 64-bit Linux host against what the system itself reports:
 * os-release read by /bin/sh, and uname -m. It also drives LinuxPlatform::threePartVersion through
 * a table of version strings and pins the integer values of three meta-object enumerations.
 */
#include "base/platform.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QtTest>

#include "base/linux/linux_platform.h"

using Base::Platform;

namespace {

// What the system's own shell reads from os-release, the file's reference reader.
QString osRelease(const QString& key) {
    QProcess shell;
    // The shell sources /etc/os-release, or /usr/lib/os-release when the first is not readable,
    // then prints "$KEY" with printf %s so no newline is added.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("if [ -r /etc/os-release ]; then . /etc/os-release; else . /usr/lib/os-release; fi; "
                                "printf %s \"$%1\"")
                     .arg(key)});
    // On timeout it returns a marker that matches no ID or version, so the comparisons fail
    // instead of passing on empty text.
    if (!shell.waitForFinished(60000))
        return QStringLiteral("<shell failed>");
    return QString::fromUtf8(shell.readAllStandardOutput());
}

}  // namespace

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void words() {
        // These are fixed strings, so the test passes only on 64-bit Linux.
        QCOMPARE(Platform::os(), QStringLiteral("linux"));
        QCOMPARE(Platform::platform(), QStringLiteral("linux-64"));
        QVERIFY(Platform::isLinux());
        QVERIFY(!Platform::isMac());
        QVERIFY(!Platform::isWindows());
        QCOMPARE(Platform::windowsVersion(), Platform::UnknownWindowsVersion);
        QCOMPARE(Platform::macVersion(), Platform::UnknownMacVersion);
    }

    void distribution() {
        const QString versionId = osRelease(QStringLiteral("VERSION_ID"));
        const QString version = Platform::version();
        // Only the major part is compared, since os-release may give "22.04" while version() gives
        // "22.4.0". When VERSION_ID is absent, the comparison is skipped.
        QVERIFY2(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(version).hasMatch(), qPrintable(version));
        if (!versionId.isEmpty())
            QCOMPARE(version.section('.', 0, 0), versionId.section('.', 0, 0));
        const QString id = osRelease(QStringLiteral("ID"));
        // Each flag must be true exactly when ID names that distribution.
        QCOMPARE(Platform::isDebian(), id == QLatin1String("debian"));
        QCOMPARE(Platform::isUbuntu(), id == QLatin1String("ubuntu"));
        QCOMPARE(Platform::isFedora(), id == QLatin1String("fedora"));
    }

    void threePartVersion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Missing parts become 0, leading zeros are dropped ("04" becomes 4), and anything after
        // the third number goes. Text that starts with no number gives "".
        QTest::newRow("major only") << "12" << "12.0.0";
        QTest::newRow("major and minor") << "22.04" << "22.4.0";
        QTest::newRow("three parts") << "10.15.7" << "10.15.7";
        QTest::newRow("more parts") << "1.2.3.4" << "1.2.3";
        QTest::newRow("kernel release") << "6.1.0-18-amd64" << "6.1.0";
        QTest::newRow("no number") << "rolling" << "";
        QTest::newRow("nothing") << "" << "";
    }

    void threePartVersion() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Base::Linux::LinuxPlatform::threePartVersion(text), expected);
    }

    void architecture() {
        QProcess uname;
        uname.start(QStringLiteral("uname"), {QStringLiteral("-m")});
        QVERIFY(uname.waitForFinished(60000));
        const QString machine = QString::fromLatin1(uname.readAllStandardOutput()).trimmed();
        // Skips the test on machines other than x86_64.
        if (machine != QLatin1String("x86_64"))
            QSKIP("the architecture table names x86 machines only");
        QCOMPARE(Platform::architecture(), Platform::X64);
    }

    void enumerationsForQml() {
        const QMetaEnum mac = QMetaEnum::fromType<Platform::MacVersion>();
        // Pins the integer values of these enumerations as the meta-object reports them.
        QCOMPARE(mac.keyToValue("Mac10_15"), 10);
        QCOMPARE(QMetaEnum::fromType<Platform::WindowsVersion>().keyToValue("Windows10"), 5);
        QCOMPARE(QMetaEnum::fromType<Platform::Architecture>().keyToValue("X64"), 2);
    }
};

QTEST_GUILESS_MAIN(PlatformTest)
#include "platform_test.moc"
