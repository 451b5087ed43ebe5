/*
 * Turns finished media items into an XML document and writes it to a path kept in QSettings, and
 * reads that file back into new MediaItem objects at start. save() is document() followed by
 * write(): document() picks the path (the stored one, else a generated .xml name in the data
 * folder) and builds the content, and write() replaces the file with mode 0600 and stores the
 * path. restore() opens the folder and then the file through descriptors, parses it, and moves an
 * unparseable file aside. document(), write() and restore() catch every exception and return an
 * empty or false result.
 */
#include "converter/viewmodel/conversion_history.h"

#include <stdio.h>

#include <string>
#include <system_error>

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

#include "base/file_system.h"
#include "base/refused_places.h"
#include "converter/viewmodel/media_item.h"
#include "core/trusted_path.h"

namespace ViewModel {

namespace {

// The settings key that write() sets and filePath() reads; it is how the chosen file is found
// again on the next run.
const QString pathKey = QStringLiteral("Convert/convertedItems");

// The player states count as finished, so an item being played back is still saved.
bool isFinished(MediaItem::State state) {
    return state == MediaItem::DoneState || state == MediaItem::PlayerPlayState ||
           state == MediaItem::PlayerPauseState;
}

// Empty when the data folder cannot be had, which makes document() return an empty Document.
QString defaultPath() {
    const QString folder = Base::FileSystem::location(QStandardPaths::DataLocation, true, true);
    return folder.isEmpty() ? QString() : Base::FileSystem::generateUniqueFilePath(folder, QString(), ".xml");
}

// The local 8-bit file-name encoding that the POSIX and quillmark calls take.
std::string native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Keeps an unreadable file for whoever wants to look at it, out of the way of
// the next save.
void moveAside(int folder, const QString& path) {
    const QFileInfo info(path);
    // The new name keeps the old complete base name plus ".unreadable": for "a.b.xml" the base
    // passed on is "a.b.unreadable", with ".xml" as suffix.
    const QString aside = Base::FileSystem::generateUniqueFilePath(
        info.path(), info.completeBaseName() + QStringLiteral(".unreadable"), QStringLiteral(".xml"));
    // Both names are relative to the descriptor restore() already opened, so the rename happens in
    // that same folder; a failed rename is ignored and restore() still returns empty.
    if (!aside.isEmpty())
        ::renameat(folder, native(info.fileName()).c_str(), folder, native(QFileInfo(aside).fileName()).c_str());
}

}  // namespace

bool ConversionHistory::save(const Items& items) {
    return write(document(items));
}

ConversionHistory::Document ConversionHistory::document(const Items& items) {
    try {
        Document result;
        // The stored path wins; a generated one is used only before the first successful write has
        // stored a path.
        result.path = filePath();
        if (result.path.isEmpty())
            result.path = defaultPath();
        // An empty Document is what write() reads as nowhere to save.
        if (result.path.isEmpty())
            return {};

        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("Items"));
        document.appendChild(root);
        for (const QSharedPointer<MediaItem>& item : items) {
            // Null pointers and unfinished items are skipped; the rest keep their list order.
            if (!item || !isFinished(item->state()))
                continue;
            QDomElement element;
            // An item whose save() fails adds no element, and the others are still written.
            if (item->save(document, element))
                root.appendChild(element);
        }
        QTextStream stream(&result.content);
        stream.setCodec("UTF-8");
        // Indented by 4 spaces; the content is UTF-8 bytes because of the codec set above.
        document.save(stream, 4);
        stream.flush();
        return result;
    } catch (...) {
        return {};
    }
}

bool ConversionHistory::write(const Document& document) {
    try {
        if (document.path.isEmpty())
            return false;
        // The user's alone: it names every file converted. Only in a folder
        // no other user can change, the whole way to it; a link at its name
        // is replaced, never written through.
        std::error_code error;
        // Given the absolute path and the file's full content in one call, with mode 0600.
        quillmark::replace_own_file(native(QFileInfo(document.path).absoluteFilePath()), document.content.toStdString(),
                                    0600, error);
        if (error) {
            // Only a refusal for permission is reported, with "; no history" appended to its
            // reason; any other error just returns false.
            if (error == std::errc::operation_not_permitted)
                Base::RefusedPlaces::tell(QFileInfo(document.path).absolutePath(), Base::RefusedPlaces::reasonOf(error) +
                                                                                     QStringLiteral("; no history"));
            return false;
        }
        // Stored once: a settings write waits for the disk as well.
        QSettings settings;
        // The first successful write stores the path generated in document(); later writes to the
        // same path skip the settings write.
        if (settings.value(pathKey).toString() != document.path)
            settings.setValue(pathKey, document.path);
        return true;
    } catch (...) {
        return false;
    }
}

ConversionHistory::Items ConversionHistory::restore(const QSharedPointer<Base::Qml::ImageProvider>& thumbnails,
                                                    const QSharedPointer<Base::ObjectLessor>& playerLessor) {
    try {
        const QString path = filePath();
        // No stored path, as before the first save: nothing to read.
        if (path.isEmpty())
            return {};
        // Only a file of the user's own, never one another user placed or linked there.
        const QFileInfo info(QFileInfo(path).absoluteFilePath());
        std::error_code error;
        const quillmark::unique_fd folder = quillmark::open_trusted_folder(native(info.path()), error);
        // The file is opened relative to the folder's descriptor, and only when the folder itself
        // was opened.
        const quillmark::unique_fd descriptor =
            folder.valid() ? quillmark::open_own_file_for_reading(folder.get(), native(info.fileName()), error)
                           : quillmark::unique_fd();
        // Reported only when the folder was refused; a file that cannot be opened in an opened
        // folder returns empty silently.
        if (!folder.valid() && error == std::errc::operation_not_permitted)
            Base::RefusedPlaces::tell(info.path(), Base::RefusedPlaces::reasonOf(error) + QStringLiteral("; no history"));
        QFile file;
        // QFile opened on a descriptor does not close it by default, so the unique_fd keeps
        // ownership and closes it at scope end.
        if (!descriptor.valid() || !file.open(descriptor.get(), QIODevice::ReadOnly))
            return {};
        QDomDocument document;
        const bool parsed = document.setContent(&file);
        file.close();
        if (!parsed) {
            // The stored path is left in the settings, so the next save writes a new file under
            // it.
            moveAside(folder.get(), info.filePath());
            return {};
        }

        Items items;
        // Names are not checked: whatever the root and its children are called, they are read.
        for (QDomElement element = document.documentElement().firstChildElement(); !element.isNull();
             element = element.nextSiblingElement()) {
            // Each child element gets a new item sharing the thumbnail provider and player lessor;
            // an element whose restore fails is dropped.
            auto item = QSharedPointer<MediaItem>::create(thumbnails, playerLessor);
            if (item->restore(document, element))
                items << item;
        }
        return items;
    } catch (...) {
        return {};
    }
}

// Read anew on each call.
QString ConversionHistory::filePath() {
    return QSettings().value(pathKey).toString();
}

}  // namespace ViewModel
