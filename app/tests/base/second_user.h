#pragma once
// Another local user of this machine, for the tests that try what one user's
// processes can do to another's.

#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace basetest {

// The user, made here when the test runs as root; empty otherwise.
inline QString secondUser() {
    if (::geteuid() != 0)
        return QString();
    const QString name = QStringLiteral("qm-second-user");
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-u"), name});
    if (id.waitForFinished(60000) && id.exitCode() == 0)
        return name;
    const QStringList add{"--system", "--no-create-home", "--shell", "/usr/sbin/nologin", name};
    return QProcess::execute(QStringLiteral("useradd"), add) == 0 ? name : QString();
}

}  // namespace basetest
