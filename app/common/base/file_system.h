#pragma once
// The application's file-name and folder rules: cleaning names, unique and
// temporary ("part") paths, the standard folders with the application's own
// subfolder, copying and removing trees, revealing and opening paths.
//
// Stateless: every function is static and may run on any thread, except show()
// and open(), which talk to the desktop and belong to the GUI thread. QML calls
// them through an instance.

#include <QObject>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace Base {

class FileSystem : public QObject {
    Q_OBJECT

public:
    // Over int: QML may pass any number, which location() answers with an empty path.
    enum Location : int { ResourcesLocation = 0 };
    Q_ENUM(Location)

    explicit FileSystem(QObject* parent = nullptr);

    // The folder and complete base name of `filepath` followed by `ext`, which
    // brings its own dot.
    Q_INVOKABLE static QString changeFilePathExt(const QString& filepath, const QString& ext = QString());
    // A new UUID followed by `ext`.
    Q_INVOKABLE static QString generateFileName(const QString& ext = QString());
    Q_INVOKABLE static QString generateFilePath(const QString& directory, const QString& filename,
                                                const QString& ext = QString());
    // A path in `directory` at which nothing exists yet: the cleaned name, else
    // "name (2)" up to "name (9999)"; empty when all are taken. A name that
    // cleans to nothing gets a UUID. A long name is shortened, between UTF-8
    // characters, so that it fits the file system with its counter and `ext`. Nothing is created, so callers that need
    // the name to stay free create the file themselves.
    Q_INVOKABLE static QString generateUniqueFilePath(const QString& directory, const QString& filename = QString(),
                                                      const QString& ext = QString());
    // A temporary sibling "<cleaned base>.<UUID>.part" of `path`.
    Q_INVOKABLE static QString generatePartFilePath(const QString& path);
    // Drops ":" and "?", turns every run of * / | " < > \n \t \r \ into one
    // blank and trims the result. `directory` changes nothing.
    Q_INVOKABLE static QString filterInvalidSymbols(const QString& name, bool directory = false);
    Q_INVOKABLE static QString validatePath(const QString& basename, bool isFile = true);
    Q_INVOKABLE static QString validateDirBaseName(const QString& basename);
    // Shortens the name by `extraSymbols` plus one and appends "~".
    Q_INVOKABLE static QString cropBaseName(const QString& baseName, int extraSymbols);
    // Paths have no length limit here.
    Q_INVOKABLE static int countExtraSymbols(const QString& path, const QStringList& fileNames);
    Q_INVOKABLE static bool isLengthLimitExists();
    Q_INVOKABLE static int maxPathLength();
    Q_INVOKABLE static int maxSelectablePathLength();
    Q_INVOKABLE static int recommendedMaxPathLength();

    // The writable folder with the application name appended, or the first
    // standard folder; with `makeDirectory` the folder is created, and the
    // result is empty when that fails. A writable folder made so is the
    // program's own (its data, logs and crash reports): the standard folders
    // above it are made when missing, and each folder of the program's own is
    // made 0700 when missing. A folder found there, or the user's link in its
    // place, is used as it is, modes and all, when the whole way to it passes
    // the trusted walk (core/trusted_path.h): no folder on the way, nor the
    // folder itself, writable by another user. Otherwise the result is empty,
    // told once (base/refused_places.h), and nothing of it is changed.
    Q_INVOKABLE static QString location(QStandardPaths::StandardLocation location, bool isWritable = false,
                                        bool makeDirectory = false);
    // "../Resources" from the executable's folder, then `subDirectory`; a
    // folder that does not exist is not entered.
    Q_INVOKABLE static QString location(Base::FileSystem::Location location, const QString& subDirectory = QString());

    // Links are copied as links (a link to a sibling becomes relative). The
    // first failure stops the walk; nothing is rolled back.
    Q_INVOKABLE static bool copy(const QString& source, const QString& target, bool overwrite = false,
                                 bool recursive = true);
    // Links are removed, never followed. With `contentOnly` the folder stays.
    Q_INVOKABLE static bool remove(const QString& path, bool contentOnly = false, bool recursive = true);

    // The local path of a file: URL, each escape decoded exactly once; empty
    // for other URLs. Views convert through here: decoding a URL's text
    // themselves loses "#" and "%" in file names.
    Q_INVOKABLE static QString toLocalFile(const QUrl& url);

    // A file is shown selected in the file manager, a folder is opened; a
    // missing path does nothing.
    Q_INVOKABLE static void show(const QString& path);
    // Opens an existing path with its default application.
    Q_INVOKABLE static void open(const QString& path);
};

}  // namespace Base
