#pragma once
// Runs one program with an argument vector, as the current user or through
// pkexec, which asks the desktop's polkit agent for administrator rights.

#include <QString>
#include <QStringList>

namespace Base {
namespace Linux {

class LinuxShell {
public:
    enum Output { ForwardOutput, DiscardOutput };

    // With `wait`: true when the program ran and exited with status 0 (pkexec
    // exits with 126 when the user declines). Without: true when it started;
    // it then runs on its own, also after this process ends.
    static bool run(const QString& program, const QStringList& arguments, bool asAdministrator, bool wait,
                    Output output);
};

}  // namespace Linux
}  // namespace Base
