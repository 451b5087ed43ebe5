#pragma once
// The table of the application's web links. The feedback services read it
// without knowing the product; the product installs its own subclass once at
// start.

#include <memory>

#include <QString>

namespace Feedback {

class Links {
public:
    virtual ~Links();

    // Null until a table is installed.
    static Links* instance();
    // Installs `links`, then deletes the previous table, so instance() never
    // hands out a deleted one. Start-up only: no lock is taken.
    static void reset(std::unique_ptr<Links> links);

    virtual QString downloadXmlUrl() const = 0;
    // A "mailto:" link to the support address.
    virtual QString mailSupport() const = 0;
    virtual QString webUrl() const = 0;
    virtual QString webCopyrightUrl() const = 0;
    virtual QString webHelpUrl() const = 0;
    // Opened at the first start of a newer version.
    virtual QString webThanksUrl() const = 0;
    // Opened when no mail program takes the support link.
    virtual QString webFeedbackUrl() const = 0;
    virtual QString webFacebookUrl() const = 0;
    virtual QString webMessagesUrl() const = 0;
    virtual QString webTwitterUrl() const = 0;
    virtual QString webYouTubeUrl() const = 0;
    virtual QString webRedditUrl() const = 0;
    virtual QString socialUrl() const = 0;
    virtual QString socialReferrerUrl() const = 0;
    // The short name given as the source of social shares, not a URL.
    virtual QString socialViaUrl() const = 0;
    virtual QString crashServerUrl() const = 0;
    virtual QString crashSettingsUrl() const = 0;
};

}  // namespace Feedback
