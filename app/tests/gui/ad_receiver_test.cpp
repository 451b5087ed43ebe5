// The ad receiver over the real advertisement service, whose feed and banners
// come from a loopback server; analytics hits go to a loopback collector and
// every link to a URL handler.

#include "gui/apputils/ad_receiver.h"

#include <QBuffer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>
#include <QtTest>

#include "feedback/advertisement.h"
#include "feedback/network_fetch.h"
#include "feedback/opened_urls.h"
#include "gui/image_provider.h"
#include "support/analytics_collector.h"
#include "support/settings_folder.h"

using AppUtils::Qml::AdReceiver;
using Feedback::Advertisement;
using qmtest::Hit;

namespace {

// Milliseconds to wait for the service to start, for an ad to arrive or for the thread pool to
// finish before giving up.
constexpr int patience = 60000;
const QSize bannerSize(40, 20);

// Encodes a solid 40 by 20 picture as PNG and serves it as a banner, whose size the provider is
// expected to report back.
QByteArray png() {
    QImage image(bannerSize, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct FeedAd {
    QString context;
    QString url;
    QString text;
    QString bannerPath;
};

// What the rich-text engine makes of a link text: its target and its words.
QPair<QString, QString> readLink(const QString& linkText) {
    QTextDocument document;
    document.setHtml(linkText);
    QString href;
    // Walks only the fragments of the first block: the href of the last anchor fragment wins, and
    // an empty string comes back when there is no anchor.
    for (auto it = document.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isAnchor())
            href = it.fragment().charFormat().anchorHref();
    return {href, document.toPlainText()};
}

}  // namespace

class AdReceiverTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(qmtest::useOwnSettingsFolder(m_settingsFolder));
        qmtest::nameTestApplication();
        Feedback::NetworkFetch::setDecoderProgram(QM_PICTURE_DECODER);
        // Launched often enough for ads.
        QSettings().setValue("Notification/runCount", 10);
        m_collector = std::make_unique<qmtest::AnalyticsCollector>();
        m_context = std::make_unique<quillmark::http::HttpApplicationContext>(boost::function<void(boost::exception_ptr)>());
        // The routes are registered before any service exists, because startService fetches
        // feed.xml while it initializes.
        m_server.serve("/banner.png", 200, png());
        // text.png serves bytes that are not a picture, so the without-banner row expects an empty
        // banner id and a null pixmap.
        m_server.serve("/text.png", 200, "not a picture");
        m_server.serve("/feed.xml", 200, feed());
    }

    void cleanupTestCase() {
        // Teardown order: the service goes first, then any work queued on the global thread pool
        // must finish, and only after that are the HTTP context and the collector destroyed.
        m_service.reset();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(patience));
        m_context.reset();
        m_collector.reset();
    }

    void disabledAtStartCallsNothing() {
        startService();
        AdReceiver receiver;
        QSignalSpy changed(&receiver, &AdReceiver::advertisementEnabledChanged);
        QSignalSpy visible(m_service.data(), &Advertisement::visibleChanged);
        // Disabling while already disabled emits nothing, and enabling twice emits once, so the
        // signal fires only on a real change.
        receiver.setAdvertisementEnabled(false);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(visible.size(), 0);

        receiver.setAdvertisementEnabled(true);
        receiver.setAdvertisementEnabled(true);
        QCOMPARE(changed.size(), 1);
        // Turning the ads off is expected to hide the service's panel, which gives exactly one
        // visibleChanged.
        receiver.setAdvertisementEnabled(false);
        QCOMPARE(changed.size(), 2);
        QVERIFY(!m_service->isVisible());
        QCOMPARE(visible.size(), 1);

        // Without an ad a click does nothing.
        OpenedUrls urls;
        // OpenedUrls catches the links handed to the URL handler; with no ad received,
        // showAdvertisement must hand it none.
        receiver.showAdvertisement();
        QVERIFY(urls.urls.isEmpty());
    }

    void ads_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("url");  // as the ad carries it
        QTest::addColumn<QString>("href");  // the link's target as the rich-text engine reads it
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("banner");

        QTest::newRow("with banner") << "good" << "https://example.test/offer" << "https://example.test/offer"
                                     << "Grüße ✓" << true;
        QTest::newRow("without banner") << "text" << "http://example.test/t" << "http://example.test/t"
                                        << "Plain" << false;
        // The expected href is the percent-encoded form the rich-text engine reports, and the tags
        // in the text are expected to come back as plain words rather than markup.
        QTest::newRow("markup and quotes in text and link")
            << "markup" << "https://example.test/a?q=\"x\" onmouseover=\"y\"&b=<i>"
            << "https://example.test/a?q=%22x%22%20onmouseover=%22y%22&b=%3Ci%3E" << "<b>Sale</b> \"now\" & <img src=x>"
            << true;
    }

    void ads() {
        QFETCH(QString, context);
        QFETCH(QString, url);
        QFETCH(QString, href);
        QFETCH(QString, text);
        QFETCH(bool, banner);

        // Cleared, so hits left by earlier rows or tests do not count toward this row's show and
        // click.
        m_collector->clear();
        AdReceiver receiver;
        const QStringList received = receive(receiver, context);
        // advertisementReceived carries three strings: the URL, the HTML link text and the banner
        // id, which is empty when there is no banner.
        QCOMPARE(received.size(), 3);

        // Ad ids are the context followed by -ad, the form in which feed() writes them.
        const QString id = context + "-ad";
        QCOMPARE(received.at(0), url);
        QCOMPARE(readLink(received.at(1)), qMakePair(href, text));
        QCOMPARE(received.at(2), banner ? id : QString());
        QCOMPARE(receiver.advertisement().id, id);
        QSize size;
        // An invalid requested size asks for the picture as stored, and its real size is reported
        // back through size.
        const QPixmap served = receiver.bannerProvider()->requestPixmap(id, &size, QSize());
        QCOMPARE(served.isNull(), !banner);
        if (banner)
            QCOMPARE(size, bannerSize);

        OpenedUrls urls;
        receiver.showAdvertisement();
        // The URL is compared after tolerant parsing, which percent-encodes the quotes and
        // brackets of the markup row.
        QCOMPARE(urls.urls, QList<QUrl>{QUrl(url, QUrl::TolerantMode)});
        // The show hit is expected before the click hit, and each of them carries the ad id.
        QCOMPARE(m_collector->hits("Advertisement", 2), QList<Hit>({{"Show", id}, {"Click", id}}));
    }

    // The panel shows one banner at a time: the receiver's provider keeps the
    // one shown, not every banner received (the service keeps those).
    void providerKeepsTheBannerShown() {
        AdReceiver receiver;
        // Three banner ads arrive in turn, and each announcement carries its own id as the banner
        // id.
        for (const QString context : {"good", "markup", "script"})
            QCOMPARE(receive(receiver, context).value(2), context + "-ad");
        // After three banners only the last one stays in the provider, and the first one is gone.
        QVERIFY(receiver.bannerProvider()->containsPixmap("script-ad"));
        QVERIFY(!receiver.bannerProvider()->containsPixmap("good-ad"));
    }

    void exactLinkText() {
        AdReceiver receiver;
        // The exact markup pins the link format: the URL sits in double quotes and the text keeps
        // its UTF-8 characters.
        QCOMPARE(receive(receiver, "good").value(1), QString("<a href=\"https://example.test/offer\">Grüße ✓</a>"));
    }

    // The service empties links of other schemes; the receiver links nowhere then.
    void nonWebLink() {
        AdReceiver receiver;
        // The service is expected to empty the javascript: link, so the anchor has an empty href
        // and a click opens nothing.
        QCOMPARE(receive(receiver, "script").value(1), QString("<a href=\"\">Run</a>"));
        OpenedUrls urls;
        receiver.showAdvertisement();
        QVERIFY(urls.urls.isEmpty());
    }

private:
    // Each ad sits under a context of its own with rate 1. The url and text values are
    // HTML-escaped into the XML so that quotes, ampersands and brackets survive as characters, and
    // the banner URLs point at this test's loopback server.
    QByteArray feed() {
        const QList<FeedAd> ads{
            {"good", "https://example.test/offer", "Grüße ✓", m_server.url("/banner.png")},
            {"text", "http://example.test/t", "Plain", m_server.url("/text.png")},
            {"markup", "https://example.test/a?q=\"x\" onmouseover=\"y\"&b=<i>", "<b>Sale</b> \"now\" & <img src=x>",
             m_server.url("/banner.png")},
            {"script", "javascript:alert(1)", "Run", m_server.url("/banner.png")},
        };
        QString body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ads>\n  <group>\n    <application>\n";
        for (const FeedAd& ad : ads)
            body += QStringLiteral("<context id=\"%1\"><ad id=\"%1-ad\" rate=\"1\"><url>%2</url><text>%3</text>"
                                   "<bannerurl>%4</bannerurl></ad></context>\n")
                        .arg(ad.context, ad.url.toHtmlEscaped(), ad.text.toHtmlEscaped(), ad.bannerPath);
        body += "    </application>\n  </group>\n</ads>\n";
        return body.toUtf8();
    }

    // The arguments of the receiver's announcement of the feed's ad for `context`; empty after 60 s.
    QStringList receive(AdReceiver& receiver, const QString& context) {
        startService();
        QSignalSpy received(&receiver, &AdReceiver::advertisementReceived);
        m_service->retreiveIgnoringRestrictions(context);
        // The spy is checked first: the signal may already have fired during
        // retreiveIgnoringRestrictions, and wait would then block waiting for a second one.
        if (received.isEmpty() && !received.wait(patience))
            return {};
        QStringList arguments;
        // Only the first emission is read; any later ones are ignored.
        for (const QVariant& argument : received.first())
            arguments << argument.toString();
        return arguments;
    }

    // One service for the test, made on first use once its feed is read.
    void startService() {
        // Made once and kept across tests, so every later call returns here and the feed is read
        // only once.
        if (m_service)
            return;
        m_service = Advertisement::initialize(*m_context, "tollan", "3.0.1.936", m_server.url("/feed.xml"));
        QSignalSpy initialized(m_service.data(), &Advertisement::initialized);
        QVERIFY(initialized.wait(patience));
    }

    QTemporaryDir m_settingsFolder;
    std::unique_ptr<qmtest::AnalyticsCollector> m_collector;
    std::unique_ptr<quillmark::http::HttpApplicationContext> m_context;
    qmtest::LoopbackHttpServer m_server;
    // cleanupTestCase resets this before the HTTP context the service was made with is destroyed.
    QSharedPointer<Advertisement> m_service;
};

QTEST_MAIN(AdReceiverTest)
#include "ad_receiver_test.moc"
