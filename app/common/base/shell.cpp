/*
 * Maps each Shell call onto Linux::LinuxShell::run. The call turns command text into a program and
 * an argument list, and sets a single administrator flag from the privileges. runCommand and
 * runScript forward the program's output, while runApplication discards it.
 */
#include "base/shell.h"

#include <QProcess>

#include "base/linux/linux_shell.h"

namespace Base {

namespace {

// UserPrivileges and InheritedPrivileges both run without administrator rights.
bool asAdministrator(Shell::Privileges privileges) {
    return privileges == Shell::AdminPrivileges;
}

}  // namespace

// The rights are asked for when a program needs them (pkexec), so nobody is
// turned away beforehand.
bool Shell::isAdmin() {
    return true;
}

bool Shell::runCommand(const QString& command, Privileges privileges, bool wait) {
    QStringList words = QProcess::splitCommand(command);
    // A blank command splits into no words and fails without starting anything.
    if (words.isEmpty())
        return false;
    // For `ls -l "my dir"` the program is ls and the arguments are -l and my dir.
    const QString program = words.takeFirst();
    return Linux::LinuxShell::run(program, words, asAdministrator(privileges), wait, Linux::LinuxShell::ForwardOutput);
}

bool Shell::runApplication(const QString& path, const QStringList& arguments, Privileges privileges, bool wait) {
    return Linux::LinuxShell::run(path, arguments, asAdministrator(privileges), wait, Linux::LinuxShell::DiscardOutput);
}

bool Shell::runApplication(const QString& path, const QString& arguments, Privileges privileges, bool wait) {
    return runApplication(path, QProcess::splitCommand(arguments), privileges, wait);
}

bool Shell::runScript(const QString& script, Privileges privileges, bool wait) {
    // The whole script is one argument after -c, so the shell alone parses it.
    return Linux::LinuxShell::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, asAdministrator(privileges),
                                  wait, Linux::LinuxShell::ForwardOutput);
}

}  // namespace Base
