#pragma once
// Keeps the files the user chose usable across runs: one bookmark per path,
// kept in the settings group "Sandbox/resources", and a count of the starts of
// access per path, so that access is given back only when the last user stops.
//
// A QObject only so that QML can call it. Both operations are static and belong
// to the GUI thread; their state is not guarded.

#include <QObject>
#include <QString>

namespace Base {

class Sandbox : public QObject {
    Q_OBJECT

public:
    explicit Sandbox(QObject* parent = nullptr);

    // True when access to `resource` is now held; the first call of the
    // process reads the stored bookmarks.
    Q_INVOKABLE static bool startAccessingResource(const QString& resource);
    // Gives one start back; a stop without a start is ignored.
    Q_INVOKABLE static void stopAccessingResource(const QString& resource);
};

}  // namespace Base
