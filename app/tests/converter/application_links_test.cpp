// The product's link table: every address read back through QUrl, with the
// link parameters as the feedback services add them.

#include <functional>
#include <memory>

#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

#include "converter/application_links.h"
#include "feedback/test_links.h"
#include "feedback/url_params.h"
#include "support/settings_folder.h"

using Getter = std::function<QString(const Audrel::ApplicationLinks&)>;
// Registers the getter type so that a member function of ApplicationLinks can sit in a QTest data
// column. std::function accepts &L::x because it is called with a const ApplicationLinks
// reference.
Q_DECLARE_METATYPE(Getter)

namespace {

// The address's query keys, in order.
QStringList queryKeys(const QUrl& url) {
    QStringList keys;
    // queryItems keeps repeated keys, so a parameter added twice shows twice and fails the
    // comparison.
    for (const auto& item : QUrlQuery(url).queryItems())
        keys << item.first;
    return keys;
}

}  // namespace

class ApplicationLinksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The temporary folder is the member m_settings, so it stays in place for every test of
        // this object.
        QVERIFY(qmtest::useOwnSettingsFolder(m_settings));
        qmtest::nameTestApplication();
        // A QM_WEB_HOST left in the environment would change every host checked below.
        // overriddenHost sets it on purpose and unsets it again.
        qunsetenv("QM_WEB_HOST");
        // These are the values that addresses() and linksFollowTheLanguage expect in the source
        // and redirect-locale parameters.
        Feedback::UrlParams::initialize("tollan", "de");
    }

    void instanceIsTheInstalledFamilyTable() {
        // No table is installed yet, so instance() has nothing to return.
        QVERIFY(Vantor::ApplicationLinks::instance() == nullptr);
        // A table of another family.
        Feedback::Links::reset(std::make_unique<TestLinks>());
        // Installing a table that is not an Audrel::ApplicationLinks still leaves instance() null.
        QVERIFY(Vantor::ApplicationLinks::instance() == nullptr);

        Feedback::Links::reset(std::make_unique<Audrel::ApplicationLinks>());
        QVERIFY(Vantor::ApplicationLinks::instance() != nullptr);
        // Both calls reach the same installed object, seen through two types.
        QCOMPARE(static_cast<Feedback::Links*>(Vantor::ApplicationLinks::instance()), Feedback::Links::instance());
        QCOMPARE(Vantor::ApplicationLinks::instance()->webAdvertisementUrl(),
                 QStringLiteral("https://download.quillmark.net/app/advertisement/tollan.xml"));
        // Uninstalls the table so that later tests start without one.
        Feedback::Links::reset(nullptr);
    }

    void addresses_data() {
        QTest::addColumn<Getter>("getter");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");

        using L = Audrel::ApplicationLinks;
        const QStringList none;
        // The parameters the feedback services add, in the order the address must carry them.
        const QStringList params{"source", "redirect-locale"};
        const QString www = "www.quillmark.net";
        const QString download = "download.quillmark.net";
        // clang-format off
        QTest::newRow("downloadXmlUrl") << Getter(&L::downloadXmlUrl) << "https" << download << "/app/appcast/tollan.xml" << none;
        QTest::newRow("mailSupport") << Getter(&L::mailSupport) << "mailto" << "" << "support@quillmark.net" << none;
        QTest::newRow("webUrl") << Getter(&L::webUrl) << "http" << www << "" << params;
        QTest::newRow("webCopyrightUrl") << Getter(&L::webCopyrightUrl) << "http" << www << "" << none;
        QTest::newRow("webHelpUrl") << Getter(&L::webHelpUrl) << "http" << www << "/howto/extract-audio-from-video" << params;
        QTest::newRow("webThanksUrl") << Getter(&L::webThanksUrl) << "http" << www << "/thanks-for-installing" << params;
        QTest::newRow("webFeedbackUrl") << Getter(&L::webFeedbackUrl) << "http" << "feedback.quillmark.net" << "" << params;
        QTest::newRow("webFacebookUrl") << Getter(&L::webFacebookUrl) << "http" << "www.facebook.com" << "/quillmarkapps" << none;
        QTest::newRow("webMessagesUrl") << Getter(&L::webMessagesUrl) << "https" << download << "/app/messages/tollan.xml" << none;
        QTest::newRow("webTwitterUrl") << Getter(&L::webTwitterUrl) << "https" << "twitter.com" << "/quillmarkapps" << none;
        QTest::newRow("webYouTubeUrl") << Getter(&L::webYouTubeUrl) << "https" << "www.youtube.com" << "/channel/UCq7mK2xRw4TfN8vLb3YhJ5A" << none;
        QTest::newRow("webRedditUrl") << Getter(&L::webRedditUrl) << "https" << "www.reddit.com" << "/r/quillmark/" << none;
        QTest::newRow("socialUrl") << Getter(&L::socialUrl) << "http" << www << "/" << none;
        QTest::newRow("socialReferrerUrl") << Getter(&L::socialReferrerUrl) << "http" << www << "/" << none;
        // The crash address carries only its upload key as a query; crashUploadKey checks the
        // key's value.
        QTest::newRow("crashServerUrl") << Getter(&L::crashServerUrl) << "https" << "crash.quillmark.net" << "/api/2687315/minidump/" << QStringList{"sentry_key"};
        QTest::newRow("crashSettingsUrl") << Getter(&L::crashSettingsUrl) << "https" << download << "/app/settings/audrel.crash.json" << none;
        QTest::newRow("webVideoTutorial") << Getter(&L::webVideoTutorial) << "http" << www << "/video/audrel-tutorial" << params;
        QTest::newRow("webAdvertisementUrl") << Getter(&L::webAdvertisementUrl) << "https" << download << "/app/advertisement/tollan.xml" << none;
        QTest::newRow("webInstagramUrl") << Getter(&L::webInstagramUrl) << "https" << "www.instagram.com" << "/quillmarkapps/" << none;
        QTest::newRow("webDonate") << Getter(&L::webDonate) << "https" << "www.paypal.com" << "/cgi-bin/webscr" << QStringList{"cmd", "hosted_button_id"};
        // clang-format on
    }

    void addresses() {
        QFETCH(Getter, getter);
        QFETCH(QString, scheme);
        QFETCH(QString, host);
        QFETCH(QString, path);
        QFETCH(QStringList, keys);

        // StrictMode rejects malformed text instead of repairing it, so a badly escaped address
        // fails isValid and its error is printed.
        const QUrl url(getter(Audrel::ApplicationLinks()), QUrl::StrictMode);
        QVERIFY2(url.isValid(), qPrintable(url.errorString()));
        QCOMPARE(url.scheme(), scheme);
        QCOMPARE(url.host(), host);
        // -1 means the address names no port.
        QCOMPARE(url.port(), -1);
        QCOMPARE(url.path(), path);
        QCOMPARE(queryKeys(url), keys);
        // Only rows that carry the feedback parameters have their values checked.
        if (keys.contains("source")) {
            QCOMPARE(QUrlQuery(url).queryItemValue("source"), QStringLiteral("tollan"));
            QCOMPARE(QUrlQuery(url).queryItemValue("redirect-locale"), QStringLiteral("de"));
        }
    }

    void fixedTexts() {
        const Audrel::ApplicationLinks links;
        // This product has no address for these, so both give an empty string.
        QCOMPARE(links.webAchievementsUrl(), QString());
        QCOMPARE(links.webGamificationUrl(), QString());
        QCOMPARE(links.socialViaUrl(), QStringLiteral("quillmarkapps"));
        // The donate button's cmd parameter is fixed text.
        QCOMPARE(QUrlQuery(QUrl(links.webDonate())).queryItemValue("cmd"), QStringLiteral("_s-xclick"));
    }

    // The parameters are asked for at each call, so a link follows the language of the moment.
    void linksFollowTheLanguage() {
        const Audrel::ApplicationLinks links;
        const QString before = links.webHelpUrl();
        Feedback::UrlParams::initialize("tollan", "fr");
        const QString after = links.webHelpUrl();
        // Restores the language that later tests expect. The object read the language at each
        // call, so only the second link changed.
        Feedback::UrlParams::initialize("tollan", "de");
        QCOMPARE(QUrlQuery(QUrl(before)).queryItemValue("redirect-locale"), QStringLiteral("de"));
        QCOMPARE(QUrlQuery(QUrl(after)).queryItemValue("redirect-locale"), QStringLiteral("fr"));
        // With the query removed the two links are equal, so the language changed nothing but the
        // parameters.
        QCOMPARE(QUrl(before).adjusted(QUrl::RemoveQuery), QUrl(after).adjusted(QUrl::RemoveQuery));
    }

    // The upload key is the crash reporting's setting, built in until one is stored.
    void crashUploadKey_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("key");
        // An invalid QVariant stores nothing, so the built-in key is used.
        QTest::newRow("built in") << QVariant() << "7e41f09b3d6a2c85e9b07f14d3a6c2e8";
        QTest::newRow("stored") << QVariant("0123abcd") << "0123abcd";
        // Query characters must be escaped in the address. Read back FullyDecoded they give the
        // key as stored, with no fragment split off at the #.
        QTest::newRow("stored with query characters") << QVariant("a&b=c#d") << "a&b=c#d";
    }

    void crashUploadKey() {
        QFETCH(QVariant, stored);
        QFETCH(QString, key);
        QSettings settings;
        if (stored.isValid())
            settings.setValue("Crash/UploadKey", stored);
        const QUrl url(Audrel::ApplicationLinks().crashServerUrl());
        // The address is built before the stored key is removed, so the next row starts with no
        // stored key.
        settings.remove("Crash/UploadKey");
        QCOMPARE(queryKeys(url), QStringList{"sentry_key"});
        QCOMPARE(QUrlQuery(url).queryItemValue("sentry_key", QUrl::FullyDecoded), key);
        QVERIFY(!url.hasFragment());
    }

    // Tests and staging installations point every makers' host at their own server.
    void overriddenHost() {
        qputenv("QM_WEB_HOST", "127.0.0.1:8443");
        const Audrel::ApplicationLinks links;
        const QUrl feed(links.webMessagesUrl());
        const QUrl site(links.webUrl());
        const QUrl crash(links.crashServerUrl());
        const QUrl facebook(links.webFacebookUrl());
        // Unset before the comparisons, because a failing QCOMPARE returns early and would leave
        // the variable set for later tests.
        qunsetenv("QM_WEB_HOST");

        // The override keeps its port, and it replaces the host of the maker's own addresses.
        QCOMPARE(feed, QUrl("https://127.0.0.1:8443/app/messages/tollan.xml"));
        QCOMPARE(site.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(site.port(), 8443);
        QCOMPARE(crash.host(), QStringLiteral("127.0.0.1"));
        // Hosts of outside services, such as Facebook, keep their own address.
        QCOMPARE(facebook.host(), QStringLiteral("www.facebook.com"));
    }

private:
    QTemporaryDir m_settings;
};

QTEST_GUILESS_MAIN(ApplicationLinksTest)
#include "application_links_test.moc"
