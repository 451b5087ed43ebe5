#pragma once
// Bookmarks of user-chosen files on Linux. Without a sandbox a file stays
// usable for as long as it exists, so a bookmark is the absolute path itself,
// and access holds while the file is there. The URLs with access held are
// remembered, so that what is still in use can be told.

#include <QByteArray>
#include <QString>

namespace Base {
namespace OSX {

class MacSandbox {
public:
    static bool isBookmarksSupported();
    // The absolute path as UTF-8; empty when nothing exists at `path`.
    // `readOnly` changes nothing: the file's own permissions rule.
    static QByteArray createBookmark(const QString& path, bool readOnly);
    // The bookmarked path as a file URL text; empty for empty data.
    static QString resolveBookmark(const QByteArray& bookmark);
    // True when the file URL names something that exists.
    static bool startAccessingResource(const QString& url);
    static void stopAccessingResource(const QString& url);
    static bool isAccessing(const QString& url);
};

}  // namespace OSX
}  // namespace Base
