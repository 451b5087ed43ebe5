#pragma once
// A hover area that shows its text as a tool tip once the pointer has rested
// on it for a second; leaving before that cancels it.

#include <QQuickItem>
#include <QString>
#include <QTimer>

class TooltipAreaTest;

namespace Gui {
namespace Qml {

class TooltipArea : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool containsMouse READ containsMouse NOTIFY containsMouseChanged)

public:
    explicit TooltipArea(QQuickItem* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    bool containsMouse() const;

    // At the current cursor position; an empty text shows nothing.
    void showToolTip(const QString& text) const;

signals:
    void textChanged();
    void containsMouseChanged();

public slots:
    void timeout();

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    friend class ::TooltipAreaTest;

    QString m_text;
    bool m_containsMouse = false;
    QTimer m_timer;
};

}  // namespace Qml
}  // namespace Gui
