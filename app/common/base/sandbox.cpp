/*
 * Keeps one sandbox bookmark per path, plus a count of unmatched starts, in process-wide state
 * that is read from QSettings on the first start call and written back whole each time a new
 * bookmark is made. A start loads the bookmarks if needed, makes and stores a bookmark for a path
 * not seen before, resolves it and starts access, and counts only a start that succeeded. A stop
 * lowers that count and gives access back when it reaches zero.
 */
#include "base/sandbox.h"

#include <QByteArray>
#include <QHash>
#include <QSettings>

#include "base/linux/mac_sandbox.h"

namespace Base {

namespace {

const char* const settingsGroup = "Sandbox/resources";

// bookmarks maps a path to its bookmark bytes; startCounts holds the starts not yet stopped;
// loaded turns true once the settings group has been read.
struct State {
    QHash<QString, QByteArray> bookmarks;
    QHash<QString, int> startCounts;
    bool loaded = false;
};

State& state() {
    static State instance;
    return instance;
}

// Entries are named by the Base64 text of the path, so any path makes a key.
// One whose text holds a "/" lands in nested groups and is not read back: its
// bookmark is made anew on first use.
void loadBookmarks(State& s) {
    QSettings settings;
    settings.beginGroup(QLatin1String(settingsGroup));
    for (const QString& key : settings.childKeys()) {
        const QString path = QString::fromUtf8(QByteArray::fromBase64(key.toLatin1()));
        s.bookmarks.insert(path, settings.value(key).toByteArray());
    }
    s.loaded = true;
}

void storeBookmarks(const State& s) {
    QSettings settings;
    // The group is cleared before writing, so what is stored always mirrors the hash.
    settings.remove(QLatin1String(settingsGroup));
    settings.beginGroup(QLatin1String(settingsGroup));
    for (auto it = s.bookmarks.cbegin(); it != s.bookmarks.cend(); ++it)
        settings.setValue(QString::fromLatin1(it.key().toUtf8().toBase64()), it.value());
}

}  // namespace

Sandbox::Sandbox(QObject* parent) : QObject(parent) {}

bool Sandbox::startAccessingResource(const QString& resource) {
    State& s = state();
    if (!s.loaded)
        loadBookmarks(s);
    // The stored bookmarks are read even where bookmarks are unsupported; every start then fails.
    if (!OSX::MacSandbox::isBookmarksSupported())
        return false;
    // A bookmark is made and saved only the first time a path is seen; an empty one counts as
    // failure and nothing is stored.
    if (!s.bookmarks.contains(resource)) {
        const QByteArray bookmark = OSX::MacSandbox::createBookmark(resource, false);
        if (bookmark.isEmpty())
            return false;
        s.bookmarks.insert(resource, bookmark);
        storeBookmarks(s);
    }
    const QString url = OSX::MacSandbox::resolveBookmark(s.bookmarks.value(resource));
    if (!OSX::MacSandbox::startAccessingResource(url))
        return false;
    // Counted only after access really began, so a stop never gives back what was not taken.
    ++s.startCounts[resource];
    return true;
}

void Sandbox::stopAccessingResource(const QString& resource) {
    State& s = state();
    if (!OSX::MacSandbox::isBookmarksSupported())
        return;
    const auto count = s.startCounts.find(resource);
    // An unknown path or a count already at zero is ignored.
    if (count == s.startCounts.end() || !s.bookmarks.contains(resource) || count.value() <= 0)
        return;
    // Two starts then one stop leave the count at 1 and access held; the second stop brings it to
    // 0 and releases the resolved location.
    if (--count.value() == 0)
        OSX::MacSandbox::stopAccessingResource(OSX::MacSandbox::resolveBookmark(s.bookmarks.value(resource)));
}

}  // namespace Base
