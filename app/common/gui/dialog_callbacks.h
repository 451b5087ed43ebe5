#pragma once
// Lives as a child of each hosted view: keeps the window in step with its root
// object (title, full screen, size), calls the root object's optional window
// functions on show, hide and state changes, lets it veto a close, remembers
// the main window's rectangle and rebuilds the window's toolbar.

#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>

class QQuickView;
class QScreen;

namespace Mvvm {
namespace Qml {

class NativeToolBar;

class DialogCallbacks : public QObject {
    Q_OBJECT

public:
    explicit DialogCallbacks(QQuickView* view);
    ~DialogCallbacks() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Items with the text "|" become separators, "-" flexible spaces, others actions.
    void fillToolBar(NativeToolBar* toolbar, QQmlListProperty<QQuickItem> items);

protected slots:
    void onTitleChanged();
    void onViewFullScreenChanged();
    void onWidthChanged();
    void onHeightChanged();
    void onDockIconClicked();
    void resetScreen();
    void resetToolbar();

private:
    bool isMainWindow() const;
    bool handleClose(QEvent* event);
    void followRootSize(const char* property);
    void removeToolbar();

    QPointer<QQuickView> m_view;
    QPointer<QScreen> m_screen;
    QPointer<NativeToolBar> m_toolbar;
    bool m_retranslating = false;
};

}  // namespace Qml
}  // namespace Mvvm
