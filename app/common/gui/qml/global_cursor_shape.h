#pragma once
// Sets the application-wide cursor from QML through Qt's override-cursor
// stack: every set needs its restore.

#include <QObject>

namespace Gui {
namespace Qml {

class GlobalCursorShape : public QObject {
    Q_OBJECT

public:
    explicit GlobalCursorShape(QObject* parent = nullptr);

    Q_INVOKABLE void setGlobalCursorShape(Qt::CursorShape shape);
    // Does nothing on an empty stack.
    Q_INVOKABLE void restoreCursorShape();
};

}  // namespace Qml
}  // namespace Gui
