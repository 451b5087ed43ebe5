#pragma once
// Starts programs for the rest of the application, as the current user or with
// administrator rights (granted by the system after asking the user). Programs
// get their arguments as a vector: no text given here is ever read by a shell,
// except the script of runScript, which is shell code by intent.
//
// Stateless. With `wait` the call blocks until the program ends and reports
// whether it exited with status 0; without, it reports whether it started.

#include <QString>
#include <QStringList>

namespace Base {

class Shell {
public:
    // Only AdminPrivileges asks for administrator rights.
    enum Privileges { UserPrivileges = 0, AdminPrivileges = 1, InheritedPrivileges = 2 };

    // Whether the user may obtain administrator rights: always, since pkexec
    // asks for them when they are needed.
    static bool isAdmin();
    // `command` is split into the program and its arguments as QProcess does
    // (blanks separate, double quotes group); nothing in it is expanded. The
    // program's output goes where this process's goes.
    static bool runCommand(const QString& command, Privileges privileges, bool wait);
    // Runs the program at `path` (never split) with its output discarded.
    static bool runApplication(const QString& path, const QStringList& arguments, Privileges privileges, bool wait);
    // `arguments` split as for runCommand.
    static bool runApplication(const QString& path, const QString& arguments, Privileges privileges, bool wait);
    // Runs `script` with "/bin/sh -c".
    static bool runScript(const QString& script, Privileges privileges, bool wait);
};

}  // namespace Base
