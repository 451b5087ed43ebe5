#pragma once
// The history file: finished items written as XML after each completed
// conversion and at shutdown, read back as restored items at start. The file's
// path is kept in the settings store; the first save chooses it.
//
// A save replaces the file in one step, so an interrupted save leaves the
// previous file. A file that cannot be parsed is moved aside (kept, renamed)
// when it is read, and the next save starts a new one at the stored path.
// GUI thread only, but for write(), which any one thread at a time may run.

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

namespace Base {
class ObjectLessor;
namespace Qml {
class ImageProvider;
}  // namespace Qml
}  // namespace Base

namespace ViewModel {

class MediaItem;

class ConversionHistory {
public:
    using Items = QList<QSharedPointer<MediaItem>>;

    // Writes the finished items (also those being previewed) in list order;
    // false when nothing could be written.
    static bool save(const Items& items);

    // save() in two halves, for a caller that keeps the file's writing (and
    // its wait for the disk) off the GUI thread: the document of the items and
    // where it goes (empty when there is nowhere to save), then its writing.
    struct Document {
        QString path;
        QByteArray content;
    };
    static Document document(const Items& items);
    static bool write(const Document& document);
    // The restored items in file order; empty when there is no history or it
    // cannot be read.
    static Items restore(const QSharedPointer<Base::Qml::ImageProvider>& thumbnails,
                         const QSharedPointer<Base::ObjectLessor>& playerLessor);

    // The stored path of the file; empty before the first save.
    static QString filePath();
};

}  // namespace ViewModel
