/*
 * Checks that Base::Shell starts programs without letting a shell read their paths or arguments as
 * code. Each case runs the recorder script, stored in a temporary folder whose folder name and
 * file name hold blanks, quotes and substitutions. The script writes the arguments it received
 * into a ".args" file beside itself, and recordedArguments reads them back for comparison.
 * initTestCase makes that folder the current directory and creates the program once, and init
 * deletes the previous record before each case. verifyNothingElseRan then looks for the files an
 * interpreted substitution would have created.
 */
#include "base/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using Base::Shell;

namespace {

// A folder name that a shell would read as code: a blank, quotes, a variable,
// a command substitution and a command separator.
const QString hostileFolder = QStringLiteral("a b'\"$HOME`touch ran-backtick`$(touch ran-dollar);touch ran-semicolon");

// Gives only the owner read, write and execute rights, so the system can run the script directly
// through its #! line; a failing QVERIFY returns from this helper at once and marks the running
// case as failed.
void writeExecutable(const QString& path, const QByteArray& script) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(script);
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// Writes each argument it receives on a line of its own into the file named by
// its own path followed by ".args", then exits with the status in STATUS.
const QByteArray recorder = "#!/bin/sh\n"
                            "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"$0.args\"\n"
                            "exit \"${STATUS:-0}\"\n";

// A missing record yields the single entry "<not run>", which proves a program was never started.
// Every argument ends in a newline, so splitting leaves a trailing empty element that removeLast
// drops: "a\n\nb\n" gives {"a", "", "b"}, keeping an empty argument, and an empty file gives {""},
// then {}.
QStringList recordedArguments(const QString& program) {
    QFile file(program + ".args");
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<not run>")};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

}  // namespace

class ShellTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_program;

    // Where the hostile names would have run their commands.
    void verifyNothingElseRan() {
        // Both the temporary folder and the current directory are searched, because a relative
        // touch lands wherever the started process was running.
        for (const char* trace : {"ran-backtick", "ran-dollar", "ran-semicolon", "ran-argument"}) {
            QVERIFY2(!QFileInfo::exists(m_dir.filePath(trace)), trace);
            QVERIFY2(!QFileInfo::exists(QDir::current().filePath(trace)), trace);
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // A relative touch from an expanded name now writes into the temporary folder, where
        // verifyNothingElseRan looks for it.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        m_folder = m_dir.filePath(hostileFolder);
        QVERIFY(QDir().mkpath(m_folder));
        m_program = QDir(m_folder).filePath(QStringLiteral("re cord'\"$x`.sh"));
        writeExecutable(m_program, recorder);
    }

    // Without this, a previous case's record could satisfy the comparison; a program that never
    // starts now reads back as "<not run>".
    void init() { QFile::remove(m_program + ".args"); }

    void runApplication_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList();
        QTest::newRow("plain") << QStringList{"--a=1", "-suinstall"};
        QTest::newRow("hostile") << QStringList{"$(touch ran-argument)", "`touch ran-argument`", "; touch ran-argument",
                                                "a b", "'", "\"", "", "$HOME", "> out", "日本"};
    }

    void runApplication() {
        QFETCH(QStringList, arguments);
        QVERIFY(Shell::runApplication(m_program, arguments, Shell::UserPrivileges, true));
        QCOMPARE(recordedArguments(m_program), arguments);
        verifyNothingElseRan();
    }

    void runApplicationWithArgumentText() {
        // From a single text the arguments are split on blanks, with double quotes grouping, while
        // $(...) passes on as two literal words.
        QVERIFY(Shell::runApplication(m_program, QStringLiteral("--a=1 \"two words\" $(touch ran-argument)"),
                                      Shell::InheritedPrivileges, true));
        QCOMPARE(recordedArguments(m_program),
                 (QStringList{"--a=1", "two words", "$(touch", "ran-argument)"}));
        verifyNothingElseRan();
    }

    void runApplicationWithoutWaiting() {
        QVERIFY(Shell::runApplication(m_program, QStringList{"x y"}, Shell::UserPrivileges, false));
        // Without waiting, the call returns once the program has started, so the record is polled
        // for up to 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(recordedArguments(m_program) == QStringList{"x y"}, 60000);
        verifyNothingElseRan();
    }

    void exitStatus_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("wait");
        QTest::addColumn<bool>("expected");
        // When waiting, only exit status 0 counts as success. Without waiting, the result only
        // reports that the program started, so status 1 still yields true.
        QTest::newRow("0") << QByteArray("0") << true << true;
        QTest::newRow("1") << QByteArray("1") << true << false;
        QTest::newRow("126") << QByteArray("126") << true << false;
        QTest::newRow("not waiting: started") << QByteArray("1") << false << true;
    }

    void exitStatus() {
        QFETCH(QByteArray, status);
        QFETCH(bool, wait);
        QFETCH(bool, expected);
        // The recorder inherits STATUS; it is unset before QCOMPARE, so a failing comparison
        // cannot leave it set for later cases.
        qputenv("STATUS", status);
        const bool result = Shell::runApplication(m_program, QStringList(), Shell::UserPrivileges, wait);
        qunsetenv("STATUS");
        QCOMPARE(result, expected);
    }

    void missingProgram() {
        const QString missing = m_dir.filePath("missing");
        QVERIFY(!Shell::runApplication(missing, QStringList(), Shell::UserPrivileges, true));
        // Not started is not success, waiting or not.
        QVERIFY(!Shell::runApplication(missing, QStringList(), Shell::UserPrivileges, false));
        QVERIFY(!Shell::runCommand(QString(), Shell::UserPrivileges, true));
    }

    // A command line is split, never interpreted: quotes group, nothing expands.
    void runCommand() {
        const QString program = m_dir.filePath(QStringLiteral("plain folder/record.sh"));
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        writeExecutable(program, recorder);
        // The quoted path is the program and "two three" stays one argument, while the backtick
        // form, the $( form and the ;x stuck to a word pass on as literal pieces.
        const QString command =
            QStringLiteral("\"%1\" one \"two three\" `touch ran-argument` $(touch ran-argument);x").arg(program);
        QVERIFY(Shell::runCommand(command, Shell::UserPrivileges, true));
        QCOMPARE(recordedArguments(program),
                 (QStringList{"one", "two three", "`touch", "ran-argument`", "$(touch", "ran-argument);x"}));
        verifyNothingElseRan();
    }

    void runScript() {
        const QString output = m_dir.filePath("script-output");
        // Unlike the other calls, runScript does give its text to /bin/sh, which the script sees
        // as $0; it passes no positional arguments, so $1 expands to nothing.
        QVERIFY(Shell::runScript(QStringLiteral("echo \"$0:$1\" > '%1'").arg(output), Shell::UserPrivileges, true));
        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("/bin/sh:\n"));
        QVERIFY(!Shell::runScript(QStringLiteral("exit 3"), Shell::UserPrivileges, true));
    }

    // pkexec gets the program and its arguments as its own arguments; a stand-in
    // found first on PATH records them.
    void administrator() {
        const QString bin = m_dir.filePath("bin");
        QVERIFY(QDir().mkpath(bin));
        const QString pkexec = QDir(bin).filePath("pkexec");
        writeExecutable(pkexec, recorder);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin) + ':' + path);

        const QStringList arguments{"--a=1", "$(touch ran-argument)"};
        const bool result = Shell::runApplication(m_program, arguments, Shell::AdminPrivileges, true);
        qputenv("STATUS", "126");  // pkexec's answer when the user declines
        const bool declined = Shell::runApplication(m_program, arguments, Shell::AdminPrivileges, true);
        qunsetenv("STATUS");
        // PATH and STATUS are restored before any QVERIFY, since a failing check returns at once
        // and would leave them changed for later cases.
        qputenv("PATH", path);

        QVERIFY(result);
        QVERIFY(!declined);
        // pkexec gets the program path first and then each argument unchanged; the target itself
        // never runs, because the recorder named pkexec does not start it.
        QCOMPARE(recordedArguments(pkexec), QStringList{m_program} + arguments);
        QCOMPARE(recordedArguments(m_program), QStringList{"<not run>"});
        verifyNothingElseRan();
    }

    // Every user may ask: pkexec decides when rights are needed.
    void isAdmin() { QVERIFY(Shell::isAdmin()); }
};

QTEST_GUILESS_MAIN(ShellTest)
#include "shell_test.moc"
