#pragma once
// The product's own links: its feeds, crash-report endpoints and pages.
// Installed once at start with Feedback::Links::reset.

#include <QString>

#include "converter/vantor/application_links.h"

namespace Audrel {

class ApplicationLinks : public Vantor::ApplicationLinks {
public:
    QString downloadXmlUrl() const override;
    QString webHelpUrl() const override;
    QString webMessagesUrl() const override;
    // The upload key is the crash reporting's setting, read at each call.
    QString crashServerUrl() const override;
    QString crashSettingsUrl() const override;
    QString webVideoTutorial() const override;
    QString webAdvertisementUrl() const override;
    // The product has neither.
    QString webAchievementsUrl() const override;
    QString webGamificationUrl() const override;
};

}  // namespace Audrel
