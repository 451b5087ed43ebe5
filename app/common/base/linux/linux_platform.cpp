/*
 * Reads facts about the running system from Qt's QSysInfo and the locale environment variables,
 * turning Qt's "unknown" into an empty string and version text into a three-part form.
 */
#include "base/linux/linux_platform.h"

#include <QSysInfo>
#include <QVersionNumber>

namespace Base {
namespace Linux {

namespace {

// QSysInfo reads /etc/os-release, then /usr/lib/os-release, and says "unknown"
// when neither names the value.
QString osReleaseValue(const QString& value) {
    return value == QLatin1String("unknown") ? QString() : value;
}

}  // namespace

QString LinuxPlatform::distributionId() {
    return osReleaseValue(QSysInfo::productType());
}

QString LinuxPlatform::distributionVersion() {
    return osReleaseValue(QSysInfo::productVersion());
}

QString LinuxPlatform::systemVersion() {
    const QString fromOs = threePartVersion(distributionVersion());
    // The distribution's version wins; only when it has no leading number is the kernel release
    // used.
    return fromOs.isEmpty() ? threePartVersion(QSysInfo::kernelVersion()) : fromOs;
}

QString LinuxPlatform::threePartVersion(const QString& text) {
    const QVersionNumber number = QVersionNumber::fromString(text);
    if (number.isNull())
        return QString();
    // Missing parts become 0: "12" gives "12.0.0", and "6.1.0-13-amd64" gives "6.1.0", since
    // parsing stops at the suffix.
    return QStringLiteral("%1.%2.%3").arg(number.majorVersion()).arg(number.minorVersion()).arg(number.microVersion());
}

QString LinuxPlatform::territory() {
    QByteArray name;
    // The first variable that is set and non-empty wins; a later one is not consulted even when
    // the first has no territory.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = qgetenv(variable);
        if (!name.isEmpty())
            break;
    }
    // language[_territory][.codeset][@modifier]
    const int underscore = name.indexOf('_');
    if (underscore < 0)
        return QString();
    QByteArray territory = name.mid(underscore + 1);
    // Codeset and modifier are cut in turn: "DE.UTF-8@euro" becomes "DE" at the '.', and the '@'
    // is then already gone.
    for (const char end : {'.', '@'}) {
        const int at = territory.indexOf(end);
        if (at >= 0)
            territory.truncate(at);
    }
    return QString::fromLatin1(territory);
}

}  // namespace Linux
}  // namespace Base
