/*
 * Gives the answers for a Linux build. The Windows and Mac queries return fixed false or unknown
 * values, while the distribution and its version come from LinuxPlatform, compared against
 * lower-case ids.
 */
#include "base/platform.h"

#include <QSysInfo>

#include "base/linux/linux_platform.h"

namespace Base {

Platform::Platform(QObject* parent) : QObject(parent) {}

bool Platform::isWindows() {
    return false;
}

bool Platform::isMac() {
    return false;
}

bool Platform::isLinux() {
    return true;
}

bool Platform::isUbuntu() {
    return Linux::LinuxPlatform::distributionId() == QLatin1String("ubuntu");
}

bool Platform::isDebian() {
    return Linux::LinuxPlatform::distributionId() == QLatin1String("debian");
}

bool Platform::isFedora() {
    return Linux::LinuxPlatform::distributionId() == QLatin1String("fedora");
}

Platform::WindowsVersion Platform::windowsVersion() {
    return UnknownWindowsVersion;
}

Platform::MacVersion Platform::macVersion() {
    return UnknownMacVersion;
}

Platform::Architecture Platform::architecture() {
    // Maps Qt's processor name: "x86_64" gives X64, "i386" gives X86, and any other name gives
    // UnknownArchitecture.
    const QString cpu = QSysInfo::currentCpuArchitecture();
    if (cpu == QLatin1String("x86_64"))
        return X64;
    if (cpu == QLatin1String("i386"))
        return X86;
    return UnknownArchitecture;
}

QString Platform::os() {
    return QStringLiteral("linux");
}

QString Platform::platform() {
    return os() + QStringLiteral("-64");
}

QString Platform::version() {
    return Linux::LinuxPlatform::systemVersion();
}

}  // namespace Base
