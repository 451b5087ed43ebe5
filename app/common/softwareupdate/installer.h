#pragma once
// The second half of the update hand-over, run by the new copy started in
// install mode: replaces the installed bundle by this copy's own as a whole on
// a worker (files the new bundle lacks are kept; on failure the installed
// bundle is untouched), asking for administrator rights through pkexec when
// the bundle's folder is not writable, reports the outcome, asks the process
// to quit and, unless told not to, starts the updated application with
// "suupdated" when it is destroyed.
//
// Lives on the GUI thread. The final analytics events block until sent.

#include <memory>

#include <QObject>
#include <QSettings>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

namespace SoftwareUpdate {

class Parameters;

namespace detail {
template <class Owner>
class UpdateLogger;
}  // namespace detail

class Installer : public QObject {
    Q_OBJECT

public:
    enum Error {
        CancelError = 0,
        RemoveDirectoryError = 1,
        CopyDirectoryError = 2,
        ShellError = 3,
        // pkexec missing or refused, or the privileged swap failed.
        AdminRightsError = 4
    };
    Q_ENUM(Error)

    enum ShellBehavior { CallOnDestructor = 0, CallOnQuit = 1 };
    Q_ENUM(ShellBehavior)

    // `installerId` serves only the system-registry hook.
    Installer(const QSharedPointer<Parameters>& parameters, const QString& installerId, QObject* parent = nullptr);
    ~Installer() override;

    ShellBehavior shellBehavior() const;
    void setShellBehavior(ShellBehavior behavior);
    // Starts the updated application now, when that has been prepared.
    void runShellCommand();
    // Records the installed version where the system keeps such records; there is none here.
    void updateInfoInSystemRegistry(QSettings&& settings) const;
    // The swap alone, in the copy that pkexec started; no application object
    // exists. Only an installed tree of this program is replaced, and the new
    // tree keeps its owner, group and modes. The process exit code.
    static int replaceWithPrivileges(const QString& installPath);

signals:
    void started();
    void completed();
    void failed(SoftwareUpdate::Installer::Error error);
    void quitRequested();

public slots:
    void install();

protected slots:
    void applicationAboutToQuit();

protected:
    void fail(Error error);

private:
    void copyFinished(bool success, Error error, bool noLaunch, const QString& installPath);

    QSharedPointer<Parameters> m_parameters;
    QString m_installerId;
    ShellBehavior m_shellBehavior = CallOnDestructor;
    // The updated application and its arguments, each one argument: started
    // without a shell. Empty until the copy succeeded and a relaunch is wanted.
    QString m_shellCommand;
    QStringList m_shellArguments;
    // The copy task holds it weakly to learn whether the installer is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::unique_ptr<detail::UpdateLogger<Installer>> m_logger;
};

}  // namespace SoftwareUpdate
