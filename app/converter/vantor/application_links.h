#pragma once
// The links shared by the makers' family of products: their site, social
// pages and support address. A product's table derives from it and fills the
// rest. Every host of the makers is built on one domain; QM_WEB_HOST, when
// set, replaces each of them (host or host:port), so that tests and staging
// installations reach servers of their own.

#include <QString>

#include "feedback/links.h"

namespace Vantor {

class ApplicationLinks : public Feedback::Links {
public:
    // The installed table when it is of the family, else null.
    static ApplicationLinks* instance();

    QString mailSupport() const override;
    QString webUrl() const override;
    QString webCopyrightUrl() const override;
    QString webThanksUrl() const override;
    QString webFeedbackUrl() const override;
    QString webFacebookUrl() const override;
    QString webTwitterUrl() const override;
    QString webYouTubeUrl() const override;
    QString webRedditUrl() const override;
    QString socialUrl() const override;
    QString socialReferrerUrl() const override;
    // The makers' handle on social media, not an address.
    QString socialViaUrl() const override;

    virtual QString webVideoTutorial() const = 0;
    virtual QString webAdvertisementUrl() const = 0;
    virtual QString webAchievementsUrl() const = 0;
    virtual QString webGamificationUrl() const = 0;

    QString webInstagramUrl() const;
    QString webDonate() const;

protected:
    // The makers' host of `service` ("www", "download"...).
    static QString host(const char* service);
    // `address` with the product's source id and the interface language as
    // they are at this call.
    static QString withParams(const QString& address);
};

}  // namespace Vantor
