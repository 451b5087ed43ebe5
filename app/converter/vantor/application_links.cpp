/*
 * Implements the family-wide links. Hosts are built on one domain through
 * Feedback::WebServices::address, and page links get the source and language parameters from the
 * current UrlParams instance when there is one. The social, donation and support links are fixed
 * and take no parameters.
 */
#include "converter/vantor/application_links.h"

#include "feedback/url_params.h"
#include "feedback/web_services.h"

namespace Vantor {

ApplicationLinks* ApplicationLinks::instance() {
    // dynamic_cast yields null both when no table is installed and when the installed one is not
    // of the family.
    return dynamic_cast<ApplicationLinks*>(Feedback::Links::instance());
}

QString ApplicationLinks::host(const char* service) {
    return Feedback::WebServices::address(
        "QM_WEB_HOST", QStringLiteral("%1.%2").arg(QLatin1String(service), QLatin1String(Feedback::WebServices::domain)));
}

QString ApplicationLinks::withParams(const QString& address) {
    // Before the parameters are set up at start there is nothing to add.
    const Feedback::UrlParams* params = Feedback::UrlParams::instance();
    // Only the source and locale options are added. Each call reads them afresh, so a language
    // change shows in the next link built.
    return params ? params->addParams(address, Feedback::UrlParams::SourceOption | Feedback::UrlParams::LocaleOption)
                  : address;
}

QString ApplicationLinks::mailSupport() const {
    return QStringLiteral("mailto:support@%1").arg(QLatin1String(Feedback::WebServices::domain));
}

QString ApplicationLinks::webUrl() const {
    return withParams(webCopyrightUrl());
}

QString ApplicationLinks::webCopyrightUrl() const {
    return QStringLiteral("http://") + host("www");
}

QString ApplicationLinks::webThanksUrl() const {
    return withParams(QStringLiteral("http://%1/thanks-for-installing").arg(host("www")));
}

QString ApplicationLinks::webFeedbackUrl() const {
    return withParams(QStringLiteral("http://") + host("feedback"));
}

QString ApplicationLinks::webFacebookUrl() const {
    return QStringLiteral("http://www.facebook.com/quillmarkapps");
}

QString ApplicationLinks::webTwitterUrl() const {
    return QStringLiteral("https://twitter.com/quillmarkapps");
}

QString ApplicationLinks::webYouTubeUrl() const {
    return QStringLiteral("https://www.youtube.com/channel/UCq7mK2xRw4TfN8vLb3YhJ5A");
}

QString ApplicationLinks::webRedditUrl() const {
    return QStringLiteral("https://www.reddit.com/r/quillmark/");
}

QString ApplicationLinks::socialUrl() const {
    return QStringLiteral("http://%1/").arg(host("www"));
}

QString ApplicationLinks::socialReferrerUrl() const {
    // The referrer is the same site root as the social link.
    return socialUrl();
}

QString ApplicationLinks::socialViaUrl() const {
    return QStringLiteral("quillmarkapps");
}

QString ApplicationLinks::webInstagramUrl() const {
    return QStringLiteral("https://www.instagram.com/quillmarkapps/");
}

QString ApplicationLinks::webDonate() const {
    return QStringLiteral("https://www.paypal.com/cgi-bin/webscr?cmd=_s-xclick&hosted_button_id=QM7XK2D4RT9EN");
}

}  // namespace Vantor
