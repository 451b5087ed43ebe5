#pragma once
// The product's fixed identity, filled once by the entry point and copied
// into the initialiser chain.

#include <QString>

namespace AppUtils {

struct ApplicationDesc {
    // The makers' web domain; it names the settings store of the application.
    QString organizationName;
    QString applicationName;
    QString applicationVersion;
    // Read by the updater and the terms-of-use acceptance.
    QString applicationId;
    // The short product id of the message and advertisement feeds.
    QString productId;
    // Catalogues are named "<prefix>_<language>.qm".
    QString translationPrefix;
    // The source id that links carry.
    QString urlSourceId;
    // Names the single-instance channel.
    QString instanceKey;
    // When not empty, reported to analytics as "<version>/<suffix>".
    QString analyticsVersionSuffix;
    QString iconPath;
    QString analyticsTrackingId;
    // Handed to the update installer.
    QString installerProductId;
    int reservedNumber = 0;
};

}  // namespace AppUtils
