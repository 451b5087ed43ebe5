#pragma once
// Other local users of this machine, for the tests that try what one user's
// processes can do to another's.

#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace qmtest {

// The user `name`, made here when the test runs as root; empty otherwise, or
// when the system has no useradd.
inline QString localUser(const QString& name) {
    if (::geteuid() != 0)
        return QString();
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-u"), name});
    if (id.waitForFinished(60000) && id.exitStatus() == QProcess::NormalExit && id.exitCode() == 0)
        return name;
    const QStringList add{"--system", "--no-create-home", "--shell", "/usr/sbin/nologin", name};
    return QProcess::execute(QStringLiteral("useradd"), add) == 0 ? name : QString();
}

}  // namespace qmtest
