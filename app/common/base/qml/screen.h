#pragma once
// Follows the screen a window is on, so that QML can bind to its pixel ratio:
// a new screen, or a change of its geometry, notifies devicePixelRatio again.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace Base {
namespace Qml {

class Screen : public QObject {
    Q_OBJECT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio NOTIFY devicePixelRatioChanged)

public:
    explicit Screen(QObject* parent = nullptr);

    QWindow* window() const;
    void setWindow(QWindow* window);
    // The watched screen's ratio, else the application's, else 1.
    double devicePixelRatio() const;

signals:
    void windowChanged();
    void devicePixelRatioChanged();

public slots:
    void resetScreen();
    void updateProperties();

private:
    QPointer<QWindow> m_window;
    QPointer<QScreen> m_screen;
    QMetaObject::Connection m_windowScreenConnection;
    QMetaObject::Connection m_geometryConnection;
    QMetaObject::Connection m_virtualGeometryConnection;
};

}  // namespace Qml
}  // namespace Base
