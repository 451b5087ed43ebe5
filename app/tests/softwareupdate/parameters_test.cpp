/*
 * Tests that Parameters picks the updater's own options out of a full command line and leaves
 * every other argument alone. parse_data supplies argument lists together with the expected
 * install flag, install path, no-launch flag and updated flag, and parse checks each accessor
 * against them. namesRoundTrip builds options from the class's own name accessors and checks that
 * they are read back. It also checks that the privileged flag holds only together with install
 * mode.
 */
#include "softwareupdate/parameters.h"

#include <QtTest>

using SoftwareUpdate::Parameters;

class ParametersTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("install");
        // QString operator== treats null and empty as equal, so parse compares isNull separately
        // to tell an absent path from an empty one.
        QTest::addColumn<QString>("installPath");  // null: absent
        QTest::addColumn<bool>("noLaunch");
        QTest::addColumn<bool>("updated");

        // The space in the path shows that a value is kept whole, not split.
        const QString bundle = "/opt/My Apps/Audrel";
        QTest::newRow("program only") << QStringList{"/opt/Audrel/bin/audrel"} << false << QString() << false << false;
        // Unknown options that take values ("--appcast URL", "-lg net=debug", "--launcher-token
        // x") and a positional file must neither stop parsing nor be taken for the install path.
        QTest::newRow("install between unknown options")
            << QStringList{"audrel",      "--appcast",        "http://127.0.0.1:1/feed.xml",
                           "-lg",         "net=debug",        "--suinstall=" + bundle,
                           "--locale=de", "--launcher-token", "x",
                           "file.mp4"}
            << true << bundle << false << false;
        QTest::newRow("value as the next argument")
            << QStringList{"audrel", "--unknown", "--suinstall", bundle, "--other=1"} << true << bundle << false
            << false;
        // "=false" still yields true, because only the option's presence is read.
        QTest::newRow("automatic install: no-launch is a presence test")
            << QStringList{"audrel", "--suinstall=" + bundle, "--sunolaunch=false"} << true << bundle << true << false;
        QTest::newRow("updated with any value")
            << QStringList{"audrel", "-m", "x", "--suupdated=anything"} << false << QString() << false << true;
        // Help and version are the application's options: nothing is printed, nothing ends.
        QTest::newRow("help and version around it")
            << QStringList{"audrel", "--help", "-v", "--suupdated=true", "--version"} << false << QString() << false
            << true;
        // After "--" the install option is a positional argument, so install stays false and the
        // path stays null.
        QTest::newRow("options after the end marker are not options")
            << QStringList{"audrel", "--", "--suinstall=" + bundle} << false << QString() << false << false;
    }

    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, install);
        QFETCH(QString, installPath);
        QFETCH(bool, noLaunch);
        QFETCH(bool, updated);

        const Parameters parameters(arguments);
        QCOMPARE(parameters.isInstall(), install);
        QCOMPARE(parameters.installPath(), installPath);
        QCOMPARE(parameters.installPath().isNull(), installPath.isNull());
        QCOMPARE(parameters.isNoLaunch(), noLaunch);
        QCOMPARE(parameters.isUpdated(), updated);
    }

    // The names the starting copy writes must be the names this copy reads.
    void namesRoundTrip() {
        const Parameters parameters({"audrel", "--" + Parameters::installParameter() + "=/b",
                                     "--" + Parameters::nolaunchParameter() + "=true",
                                     "--" + Parameters::updatedParameter() + "=true"});
        QVERIFY(parameters.isInstall());
        QVERIFY(parameters.isNoLaunch());
        QVERIFY(parameters.isUpdated());
        // No privileged option was given, so the flag stays false.
        QVERIFY(!parameters.isPrivileged());
        // Pins installParameter to the literal the rows of parse_data spell out.
        QCOMPARE(Parameters::installParameter(), QString("suinstall"));
        // The privileged swap is a form of the install mode only.
        QVERIFY(Parameters({"audrel", "--suinstall=/b", "--" + Parameters::privilegedParameter() + "=true"})
                    .isPrivileged());
        // Privileged without install is false.
        QVERIFY(!Parameters({"audrel", "--" + Parameters::privilegedParameter() + "=true"}).isPrivileged());
    }
};

QTEST_GUILESS_MAIN(ParametersTest)
#include "parameters_test.moc"
