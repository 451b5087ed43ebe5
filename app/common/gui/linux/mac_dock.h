#pragma once
// The dock integration on Linux: there is no dock icon to show or hide, and
// the dark appearance is the desktop portal's colour scheme ("prefer dark").
// The first dock object subscribes to the portal's setting changes for the
// whole process; later ones, while it lives, share that subscription.

#include <QObject>

class QDBusVariant;

namespace Gui {
namespace OSX {

class MacDock : public QObject {
    Q_OBJECT

public:
    MacDock();
    ~MacDock() override;

    // The process-wide dock object, deleted with the application object.
    static MacDock* instance();

    static void showIcon();
    static void hideIcon();
    // True when the portal reports the dark colour scheme; light without a portal.
    static bool isDockBlack();

signals:
    void dockColorChanged();

public slots:
    void emitDockColorChanged();

private slots:
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
};

}  // namespace OSX
}  // namespace Gui
