#pragma once
// A window's native toolbar. Linux has none: the window's own QML toolbar is
// shown, and this one only keeps its entries, in the order added.

#include <QObject>
#include <QSize>
#include <QStringList>

class QAction;
class QWindow;

namespace Mvvm {
namespace Qml {

class NativeToolBar : public QObject {
    Q_OBJECT

public:
    explicit NativeToolBar(QObject* parent = nullptr);

    void setIconSize(const QSize& size);
    void addAction(QAction* action);
    void addSeparator();
    void addFlexibleSpace();
    void showInWindow(QWindow* window);
    static void removeFromWindow(QWindow* window);

    // "|" for a separator, "-" for a flexible space, else the action's text.
    QStringList entries() const;
    QList<QAction*> actions() const;

private:
    QStringList m_entries;
    QList<QAction*> m_actions;
};

}  // namespace Qml
}  // namespace Mvvm
