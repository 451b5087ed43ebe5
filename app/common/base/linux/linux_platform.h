#pragma once
// Facts about the running Linux system: the distribution from os-release and
// the user's territory from the locale variables.

#include <QString>

namespace Base {
namespace Linux {

class LinuxPlatform {
public:
    // os-release's ID and VERSION_ID ("debian", "12"); empty when missing.
    static QString distributionId();
    static QString distributionVersion();
    // The system's version as "major.minor.micro": VERSION_ID completed with
    // zeros ("12" gives "12.0.0"), else the kernel's release ("6.1.0").
    static QString systemVersion();
    // The leading numbers of `text` as "major.minor.micro", missing ones 0;
    // empty when it starts with none.
    static QString threePartVersion(const QString& text);
    // The territory of the first set one of LC_ALL, LC_MESSAGES and LANG:
    // "DE" of "de_DE.UTF-8@euro", "419" of "es_419"; empty for "C" and the like.
    static QString territory();
};

}  // namespace Linux
}  // namespace Base
