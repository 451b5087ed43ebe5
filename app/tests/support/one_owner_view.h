#pragma once
// A folder seen through a file system that shows every file under one owner,
// as NFS without id mapping, or CIFS and vfat mounted without uid=, show
// them: a bindfs view showing everything as nobody's. Files made through the
// view are made in the folder underneath.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace qmtest {

class OneOwnerView {
public:
    OneOwnerView() = default;
    OneOwnerView(const OneOwnerView&) = delete;
    OneOwnerView& operator=(const OneOwnerView&) = delete;
    ~OneOwnerView() {
        if (m_view.isEmpty())
            return;
        // Lazily when something still holds it: the test is over either way.
        if (QProcess::execute(QStringLiteral("umount"), {m_view}) != 0)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_view});
    }

    // Shows the folder `source` at the empty folder `view`; empty when it is
    // there, otherwise why not (bindfs missing, no FUSE, not root).
    QString mount(const QString& source, const QString& view) {
        QProcess bindfs;
        bindfs.setProcessChannelMode(QProcess::MergedChannels);
        bindfs.start(QStringLiteral("bindfs"), {QStringLiteral("-u"), QStringLiteral("nobody"), source, view});
        if (!bindfs.waitForFinished(60000) || bindfs.exitStatus() != QProcess::NormalExit || bindfs.exitCode() != 0)
            return QStringLiteral("No view under one owner: bindfs -u nobody cannot mount here (%1)")
                .arg(bindfs.error() == QProcess::FailedToStart ? QStringLiteral("bindfs is not installed")
                                                              : QString::fromLocal8Bit(bindfs.readAll()).trimmed());
        m_view = view;
        return QString();
    }

private:
    QString m_view;
};

}  // namespace qmtest
