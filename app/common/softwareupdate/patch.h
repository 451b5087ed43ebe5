#pragma once
// The update that the feed offers this installation: what the update dialog
// shows and what the download step fetches. A plain value; empty when none.

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace SoftwareUpdate {

struct Patch {
    QString title;
    // Of the chosen item and of every later matching item, in feed order.
    QStringList descriptions;
    // Invalid when the feed's date is missing or malformed.
    QDateTime pubDate;
    QString version;
    // The user fetches the update from `link` himself.
    bool manual = false;
    QString link;
    QString url;
    // "lzma" (a 7z archive) or "zip".
    QString type;
    QString md5;
    // The archive's size in bytes as the enclosure declares it; 0 when it does not.
    quint64 length = 0;
    // Base64 Ed25519 signature of the archive's bytes; the archive is refused without it.
    QString edSignature;
    // Shown only; never compared with the running system.
    QString minimumSystemVersion;
};

}  // namespace SoftwareUpdate

Q_DECLARE_METATYPE(SoftwareUpdate::Patch)
