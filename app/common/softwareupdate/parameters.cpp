/*
 * Reads the updater's own options from an argument list, parsing once when constructed. Every
 * option takes a value, and each query answers from that single parse. The privileged flag and the
 * install path count only when the install option is also present.
 */
#include "softwareupdate/parameters.h"

#include <QCommandLineOption>

namespace SoftwareUpdate {

namespace {

QCommandLineOption valueOption(const QString& name) {
    // The option's name is also its value name, so "--suinstall=/path" gives "/path".
    return QCommandLineOption(name, QString(), name, QString());
}

}  // namespace

Parameters::Parameters(const QStringList& arguments) {
    m_parser.addOption(valueOption(installParameter()));
    m_parser.addOption(valueOption(nolaunchParameter()));
    m_parser.addOption(valueOption(updatedParameter()));
    m_parser.addOption(valueOption(privilegedParameter()));
    // parse(), never process(): unknown options must neither print nor exit,
    // and a failed parse still leaves the options it did read.
    m_parser.parse(arguments);
}

bool Parameters::isInstall() const {
    return m_parser.isSet(installParameter());
}

QString Parameters::installPath() const {
    // Empty when the install option is absent.
    return isInstall() ? m_parser.value(installParameter()) : QString();
}

bool Parameters::isNoLaunch() const {
    return m_parser.isSet(nolaunchParameter());
}

bool Parameters::isUpdated() const {
    return m_parser.isSet(updatedParameter());
}

bool Parameters::isPrivileged() const {
    // "--suprivileged" without "--suinstall" gives false.
    return isInstall() && m_parser.isSet(privilegedParameter());
}

QString Parameters::installParameter() {
    return QStringLiteral("suinstall");
}

QString Parameters::nolaunchParameter() {
    return QStringLiteral("sunolaunch");
}

QString Parameters::updatedParameter() {
    return QStringLiteral("suupdated");
}

QString Parameters::privilegedParameter() {
    return QStringLiteral("suprivileged");
}

}  // namespace SoftwareUpdate
