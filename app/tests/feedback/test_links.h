#pragma once
// A link table for the tests: every web page under http://site.test, the
// support address support@site.test. Nothing is ever fetched from these: the
// tests catch every opened link with a URL handler.

#include "feedback/links.h"

class TestLinks : public Feedback::Links {
public:
    QString downloadXmlUrl() const override { return "http://site.test/feed.xml"; }
    QString mailSupport() const override { return "mailto:support@site.test"; }
    QString webUrl() const override { return "http://site.test/"; }
    QString webCopyrightUrl() const override { return "http://site.test/copyright"; }
    QString webHelpUrl() const override { return "http://site.test/help"; }
    QString webThanksUrl() const override { return "http://site.test/thanks?v=1"; }
    QString webFeedbackUrl() const override { return "http://site.test/feedback"; }
    QString webFacebookUrl() const override { return "http://site.test/social"; }
    QString webMessagesUrl() const override { return "http://site.test/messages.xml"; }
    QString webTwitterUrl() const override { return "http://site.test/short"; }
    QString webYouTubeUrl() const override { return "http://site.test/videos"; }
    QString webRedditUrl() const override { return "http://site.test/forum"; }
    QString socialUrl() const override { return "http://site.test/share"; }
    QString socialReferrerUrl() const override { return "http://site.test/referrer"; }
    QString socialViaUrl() const override { return "site"; }
    QString crashServerUrl() const override { return "http://site.test/crash"; }
    QString crashSettingsUrl() const override { return "http://site.test/crash.json"; }
};
