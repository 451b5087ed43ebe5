#pragma once
// The hand-over options through which the copies of the application talk
// during an update: the running copy starts the unpacked one with "suinstall"
// (and "sunolaunch" for an automatic update); the new copy, having replaced the
// installed bundle, starts it with "suupdated". Read from the process's whole
// argument list, so the application's own options and any a launcher adds are
// passed over; nothing is ever printed and the process never ends here.
// Immutable once made.

#include <QCommandLineParser>
#include <QObject>
#include <QString>
#include <QStringList>

namespace SoftwareUpdate {

class Parameters : public QObject {
    Q_OBJECT

public:
    // `arguments` starts with the program path.
    explicit Parameters(const QStringList& arguments);

    bool isInstall() const;
    // The installed bundle to replace; null when "suinstall" is absent.
    QString installPath() const;
    // Presence only: any value counts.
    bool isNoLaunch() const;
    bool isUpdated() const;
    // The new copy started again with administrator rights, only to swap the
    // installed tree: no window, no event loop.
    bool isPrivileged() const;

    // The option names, without dashes.
    static QString installParameter();
    static QString nolaunchParameter();
    static QString updatedParameter();
    static QString privilegedParameter();

private:
    QCommandLineParser m_parser;
};

}  // namespace SoftwareUpdate
