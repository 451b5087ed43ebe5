#include "gui/apputils/ad_receiver.h"

#include <QDesktopServices>
#include <QUrl>

#include "base/web_link.h"
#include "feedback/advertisement.h"
#include "feedback/analytics.h"
#include "gui/image_provider.h"

namespace AppUtils {
namespace Qml {

namespace {

const QString kCategory = QStringLiteral("Advertisement");

// Ads come from the network: only web pages are opened or linked.
QUrl webUrl(const QString& text) {
    const QUrl url(text, QUrl::TolerantMode);
    return Base::isWebLink(url) ? url : QUrl();
}

}  // namespace

AdReceiver::AdReceiver(QObject* parent)
    : QObject(parent), m_bannerProvider(new Base::Qml::ImageProvider(Qt::IgnoreAspectRatio)) {
    qRegisterMetaType<AdReceiver*>("AppUtils::Qml::AdReceiver *");
    // The panel shows one banner at a time; the service keeps the others.
    m_bannerProvider->setCacheLimit(1);
    if (Feedback::Advertisement* service = Feedback::Advertisement::instance())
        connect(service, &Feedback::Advertisement::retreived, this,
                [this](const Feedback::Ad& ad) { onAdvertisementReceived(ad); });
}

AdReceiver::~AdReceiver() = default;

Base::Qml::ImageProvider* AdReceiver::bannerProvider() const {
    return m_bannerProvider.data();
}

Feedback::Ad AdReceiver::advertisement() const {
    return m_advertisement;
}

bool AdReceiver::isAdvertisementEnabled() const {
    return m_advertisementEnabled;
}

void AdReceiver::setAdvertisementEnabled(bool enabled) {
    if (enabled == m_advertisementEnabled)
        return;
    m_advertisementEnabled = enabled;
    emit advertisementEnabledChanged();
    if (Feedback::Advertisement* service = Feedback::Advertisement::instance())
        service->setVisible(enabled);
}

void AdReceiver::showAdvertisement() {
    if (!m_advertisement.valid)
        return;
    const QUrl url = webUrl(m_advertisement.url);
    if (url.isValid())
        QDesktopServices::openUrl(url);
    Feedback::Analytics::addEvent(kCategory, QStringLiteral("Click"), m_advertisement.id, boost::none, true);
}

void AdReceiver::onAdvertisementReceived(Feedback::Ad ad) {
    if (!ad.valid)
        return;
    m_advertisement = ad;
    // The text and the address go into rich text: escaped, and the address
    // quoted and left out unless it is a web page.
    const QUrl url = webUrl(ad.url);
    const QString linkText = QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), ad.text.toHtmlEscaped());
    if (ad.banner.isNull()) {
        emit advertisementReceived(ad.url, linkText, QString());
    } else {
        m_bannerProvider->updatePixmap(ad.id, ad.banner);
        emit advertisementReceived(ad.url, linkText, ad.id);
    }
    Feedback::Analytics::addEvent(kCategory, QStringLiteral("Show"), ad.id, boost::none, true);
}

}  // namespace Qml
}  // namespace AppUtils
