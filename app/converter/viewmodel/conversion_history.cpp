#include "converter/viewmodel/conversion_history.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

#include "base/file_system.h"
#include "converter/viewmodel/media_item.h"

namespace ViewModel {

namespace {

const QString pathKey = QStringLiteral("Convert/convertedItems");

bool isFinished(MediaItem::State state) {
    return state == MediaItem::DoneState || state == MediaItem::PlayerPlayState ||
           state == MediaItem::PlayerPauseState;
}

QString defaultPath() {
    const QString folder = Base::FileSystem::location(QStandardPaths::DataLocation, true, true);
    return folder.isEmpty() ? QString() : Base::FileSystem::generateUniqueFilePath(folder, QString(), ".xml");
}

// Keeps an unreadable file for whoever wants to look at it, out of the way of
// the next save.
void moveAside(const QString& path) {
    const QFileInfo info(path);
    const QString aside = Base::FileSystem::generateUniqueFilePath(
        info.path(), info.completeBaseName() + QStringLiteral(".unreadable"), QStringLiteral(".xml"));
    if (!aside.isEmpty())
        QFile::rename(path, aside);
}

}  // namespace

bool ConversionHistory::save(const Items& items) {
    return write(document(items));
}

ConversionHistory::Document ConversionHistory::document(const Items& items) {
    try {
        Document result;
        result.path = filePath();
        if (result.path.isEmpty())
            result.path = defaultPath();
        if (result.path.isEmpty())
            return {};

        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("Items"));
        document.appendChild(root);
        for (const QSharedPointer<MediaItem>& item : items) {
            if (!item || !isFinished(item->state()))
                continue;
            QDomElement element;
            if (item->save(document, element))
                root.appendChild(element);
        }
        QTextStream stream(&result.content);
        stream.setCodec("UTF-8");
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
        QSaveFile file(document.path);
        // The user's alone: it names every file converted.
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            file.write(document.content) != document.content.size() || !file.commit())
            return false;
        // Stored once: a settings write waits for the disk as well.
        QSettings settings;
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
        if (path.isEmpty())
            return {};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QDomDocument document;
        const bool parsed = document.setContent(&file);
        file.close();
        if (!parsed) {
            moveAside(path);
            return {};
        }

        Items items;
        // Names are not checked: whatever the root and its children are called, they are read.
        for (QDomElement element = document.documentElement().firstChildElement(); !element.isNull();
             element = element.nextSiblingElement()) {
            auto item = QSharedPointer<MediaItem>::create(thumbnails, playerLessor);
            if (item->restore(document, element))
                items << item;
        }
        return items;
    } catch (...) {
        return {};
    }
}

QString ConversionHistory::filePath() {
    return QSettings().value(pathKey).toString();
}

}  // namespace ViewModel
