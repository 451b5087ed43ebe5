#pragma once
// A command for QML: runs its callback and announces triggered() unless it is
// disabled.

#include <functional>

#include <QObject>

namespace Base {

class Action : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)

public:
    explicit Action(QObject* parent = nullptr);
    explicit Action(std::function<void()> callback, QObject* parent = nullptr);

    bool isEnabled() const;
    void setEnabled(bool enabled);
    void setCallback(std::function<void()> callback);

public slots:
    void trigger();

signals:
    void enabledChanged();
    void triggered();

private:
    bool m_enabled = true;
    std::function<void()> m_callback;
};

}  // namespace Base
