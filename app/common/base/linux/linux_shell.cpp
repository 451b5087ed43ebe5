/*
 * Runs a program through QProcess, directly or through pkexec, with its output forwarded or
 * discarded, and either waits for its exit status or detaches it.
 */
#include "base/linux/linux_shell.h"

#include <QProcess>

namespace Base {
namespace Linux {

bool LinuxShell::run(const QString& program, const QStringList& arguments, bool asAdministrator, bool wait,
                     Output output) {
    QProcess process;
    if (asAdministrator) {
        process.setProgram(QStringLiteral("pkexec"));
        // pkexec gets the program as its first argument and the caller's arguments after it.
        process.setArguments(QStringList{program} + arguments);
    } else {
        process.setProgram(program);
        process.setArguments(arguments);
    }
    if (output == DiscardOutput) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    } else {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    }
    // Standard input is empty, so a program that reads it gets end of file instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());

    // startDetached uses the program, arguments and channel settings set on this object above.
    if (!wait)
        return process.startDetached();
    process.start();
    if (!process.waitForFinished(-1))
        return false;
    // A crash gives CrashExit and counts as failure whatever its exit code.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace Linux
}  // namespace Base
