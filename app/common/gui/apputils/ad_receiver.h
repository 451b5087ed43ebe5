#pragma once
// Turns the advertisement service's ads into what the main window's ad panel
// shows: the ad's address, a link text and the id of its banner, which the
// receiver's own image provider serves. Reports shows and clicks to analytics.
// GUI thread.

#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "feedback/ad.h"

class QQuickImageProvider;

namespace Base {
namespace Qml {
class ImageProvider;
}  // namespace Qml
}  // namespace Base

namespace AppUtils {
namespace Qml {

class AdReceiver : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool advertisementEnabled READ isAdvertisementEnabled WRITE setAdvertisementEnabled NOTIFY
                   advertisementEnabledChanged)

public:
    explicit AdReceiver(QObject* parent = nullptr);
    ~AdReceiver() override;

    // The QML engine may hold it longer than the receiver lives.
    Base::Qml::ImageProvider* bannerProvider() const;
    Feedback::Ad advertisement() const;

    bool isAdvertisementEnabled() const;
    // Also tells the advertisement service whether the panel is shown.
    void setAdvertisementEnabled(bool enabled);

    // Opens the current ad's web address; nothing without an ad.
    Q_INVOKABLE void showAdvertisement();

signals:
    // `banner` is empty for an ad without a picture.
    void advertisementReceived(QString url, QString text, QString banner);
    void advertisementEnabledChanged();

protected slots:
    virtual void onAdvertisementReceived(Feedback::Ad ad);

private:
    QSharedPointer<Base::Qml::ImageProvider> m_bannerProvider;
    Feedback::Ad m_advertisement;
    bool m_advertisementEnabled = false;
};

}  // namespace Qml
}  // namespace AppUtils

Q_DECLARE_METATYPE(AppUtils::Qml::AdReceiver*)
