/*
 * Stands in for bookmarks with plain absolute paths, and tracks access as one process-wide set of
 * URL texts. The access calls add, drop and test exact strings, so stopping must pass the same
 * text that started it, and repeated starts collapse into one entry.
 */
#include "base/linux/mac_sandbox.h"

#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace Base {
namespace OSX {

namespace {

// GUI thread only, as the callers.
QSet<QString>& held() {
    static QSet<QString> urls;
    return urls;
}

}  // namespace

bool MacSandbox::isBookmarksSupported() {
    return true;
}

QByteArray MacSandbox::createBookmark(const QString& path, bool /*readOnly*/) {
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        return {};
    return file.absoluteFilePath().toUtf8();
}

QString MacSandbox::resolveBookmark(const QByteArray& bookmark) {
    if (bookmark.isEmpty())
        return {};
    return QUrl::fromLocalFile(QString::fromUtf8(bookmark)).toString(QUrl::FullyEncoded);
}

bool MacSandbox::startAccessingResource(const QString& url) {
    // StrictMode parsing turns malformed URL text into a URL that is not a local file, so the call
    // gives false.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isLocalFile() || !QFileInfo::exists(parsed.toLocalFile()))
        return false;
    // A set, so a second start of the same URL adds nothing and one stop ends it.
    held().insert(url);
    return true;
}

void MacSandbox::stopAccessingResource(const QString& url) {
    held().remove(url);
}

bool MacSandbox::isAccessing(const QString& url) {
    return held().contains(url);
}

}  // namespace OSX
}  // namespace Base
