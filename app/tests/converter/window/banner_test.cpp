// The ad panel of the main window on a private X server, its banners drawn
// from a loopback server by the real advertisement service: whatever the
// banner, the panel stays inside the window and leaves the list usable, a
// banner that fits keeps its size and a larger one is drawn scaled down into
// the room the window gives it, refitted as the window is resized; the close
// button closes the panel, and only a click on the picture opens the ad.
// Screenshots of the window with each banner in <build>/screenshots. Run by
// ctest under xvfb-run; elsewhere it skips.

#include <algorithm>
#include <memory>

#include <QBuffer>
#include <QPainter>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include "converter/viewmodel/main.h"
#include "converter_fixtures.h"
#include "feedback/advertisement.h"
#include "feedback/message_center.h"
#include "feedback/network_fetch.h"
#include "feedback/opened_urls.h"
#include "gui/dialog.h"
#include "gui/translator.h"
#include "gui/xvfb/screen_capture.h"
#include "http/http_application_context.h"
#include "notification/user_notification_center.h"
#include "shown_main_window.h"
#include "support/loopback_http_server.h"
#include "views/view_test_setup.h"

using Feedback::Advertisement;
using Mvvm::Qml::Dialog;
using ViewModel::Main;
using ViewModel::MediaItem;

namespace {

constexpr int patience = 60000;

struct Banner {
    const char* name;
    QSize size;
    QColor colour;
};
// The shapes ad networks serve, and the largest picture kept.
const Banner banners[] = {{"screen", QSize(1920, 1200), QColor("#2a6f97")},
                          {"large", QSize(1000, 700), QColor("#bc4749")},
                          {"leaderboard", QSize(728, 90), QColor("#6a994e")}};

// The banner's colour with its size written large inside a frame and
// diagonals: a picture cut off or out of shape shows in the screenshots.
QByteArray bannerBytes(const Banner& banner) {
    QImage image(banner.size, QImage::Format_RGB32);
    image.fill(banner.colour);
    QPainter painter(&image);
    const int line = std::max(2, banner.size.height() / 40);
    painter.setPen(QPen(Qt::white, line));
    painter.drawRect(QRectF(QPointF(0, 0), QSizeF(banner.size)).adjusted(line / 2.0, line / 2.0, -line / 2.0, -line / 2.0));
    painter.drawLine(0, 0, banner.size.width(), banner.size.height());
    painter.drawLine(0, banner.size.height(), banner.size.width(), 0);
    QFont font;
    font.setPixelSize(std::min(banner.size.height() / 3, banner.size.width() / 8));
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter,
                     QStringLiteral("%1 × %2").arg(banner.size.width()).arg(banner.size.height()));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString adUrl(const QString& banner) {
    return "https://example.test/offer/" + banner;
}

QRectF sceneRect(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

}  // namespace

class BannerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X server (ctest runs this under xvfb-run)");
        QVERIFY(m_home.isValid());
        qmtest::fillNarrowCache();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(qmtest::makeMedia(m_home.file("clip.mp4"),
                                  qmtest::videoSource() + qmtest::toneSource() + QStringList{"-shortest"}));

        Feedback::NetworkFetch::setDecoderProgram(QM_PICTURE_DECODER);
        QString feed = "<ads><group><application>";
        for (const Banner& banner : banners) {
            m_server.serve(QByteArray("/") + banner.name + ".png", 200, bannerBytes(banner));
            feed += QStringLiteral("<context id=\"%1\"><ad id=\"%1\" rate=\"1\"><url>%2</url><text>An offer</text>"
                                   "<bannerurl>%3</bannerurl></ad></context>")
                        .arg(banner.name, adUrl(banner.name), m_server.url(QString("/%1.png").arg(banner.name)));
        }
        m_server.serve("/ads.xml", 200, (feed + "</application></group></ads>").toUtf8());
        m_service = Advertisement::initialize(m_context, "tollan", "3.0.1", m_server.url("/ads.xml"));
        QSignalSpy initialized(m_service.data(), &Advertisement::initialized);
        QVERIFY(initialized.wait(patience));

        m_center = Notification::ViewModel::UserNotificationCenter::initialize();
        Gui::Translator::initialize(QStringLiteral("Audrel"), QString());
        m_main = std::make_unique<Main>(nullptr, nullptr);
        m_main->settingsViewModel()->setPath(m_home.file("out"));
        m_view = qmtest::showMainWindow(m_host, *m_main);
        QVERIFY(m_view);
        m_root = m_view->rootObject();
        QVERIFY(m_root);
        m_panel = m_root->findChild<QQuickItem*>("advertisement");
        QVERIFY(m_panel);
        m_picture = m_panel->findChild<QQuickItem*>("advertisementBanner");
        m_closeButton = m_panel->findChild<QQuickItem*>("advertisementCloseButton");
        QVERIFY(m_picture && m_closeButton);
        QVERIFY(QTest::qWaitForWindowExposed(m_view, patience));

        // Rows behind the banner, as a user has them.
        for (int i = 0; i < 4; ++i)
            QVERIFY(m_main->addItem(m_home.file("clip.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(settled(), patience);
    }

    void cleanupTestCase() {
        if (!m_main)
            return;
        m_main->clearItems(true);
        delete m_view;
        m_main.reset();
        QVERIFY(MediaItem::waitForAbandonedConversions(patience));
        m_service.reset();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(patience));
    }

    // In the window at its smallest (700 x 620), as it opens (700 x 750) and
    // in one with room for a leaderboard: the panel may be as wide as the
    // window less its 8-pixel margins and a third of the window's height, and
    // the banner 8 pixels inside it.
    void panel_data() {
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("drawn");

        const QSize smallest(700, 620), opening(700, 750), wide(1000, 750);
        QTest::newRow("1920 x 1200, smallest window") << "screen" << smallest << QSize(305, 190);
        QTest::newRow("1000 x 700, smallest window") << "large" << smallest << QSize(272, 190);
        QTest::newRow("728 x 90, smallest window: fitted to the width") << "leaderboard" << smallest << QSize(668, 82);
        QTest::newRow("1920 x 1200, window as it opens") << "screen" << opening << QSize(374, 234);
        QTest::newRow("1000 x 700, window as it opens") << "large" << opening << QSize(334, 234);
        QTest::newRow("728 x 90, window with room: its own size") << "leaderboard" << wide << QSize(728, 90);
    }

    void panel() {
        QFETCH(QString, banner);
        QFETCH(QSize, window);
        QFETCH(QSize, drawn);

        m_urls.urls.clear();
        QVERIFY(resizeWindow(window));
        QVERIFY(showAd(banner));

        // The list keeps the two thirds of the window above the room the
        // panel may take: clicks there never open the ad. Left of the
        // notifications' column.
        auto* toolBar = m_root->findChild<QQuickItem*>("toolBar");
        QVERIFY(toolBar);
        const qreal listTop = sceneRect(toolBar).bottom();
        const qreal listBottom = window.height() * 2 / 3.0 - 8;
        const qreal x = window.width() / 4.0;
        for (const QPointF& point : {QPointF(x, listTop + 24), QPointF(x, (listTop + listBottom) / 2),
                                     QPointF(x, listBottom - 4)})
            QVERIFY(clickMissesTheAd(point, banner));

        const QRectF windowRect(QPointF(0, 0), QSizeF(window));
        const QRectF panel = sceneRect(m_panel);
        QVERIFY2(windowRect.contains(sceneRect(m_closeButton)), qPrintable(describe(sceneRect(m_closeButton))));
        QVERIFY2(windowRect.contains(panel), qPrintable(describe(panel)));
        QVERIFY2(panel.top() >= listBottom, qPrintable(describe(panel)));
        QCOMPARE(drawnSize(), drawn);
        // The picture fills the item that takes its clicks.
        QCOMPARE(QSizeF(m_picture->property("paintedWidth").toReal(), m_picture->property("paintedHeight").toReal()),
                 QSizeF(drawn));
        // Once this banner is the one painted: the one before may still show while it loads.
        screenshot(QStringLiteral("banner_%1_%2x%3.png").arg(banner).arg(window.width()).arg(window.height()));
        // The notifications' column ends above the banner it would run into.
        auto* notifications = m_root->findChild<QQuickItem*>("notificationCenter");
        QVERIFY(notifications);
        QVERIFY2(sceneRect(notifications).bottom() <= panel.top(), qPrintable(describe(sceneRect(notifications))));

        // Nor is the panel's margin beside the picture the ad; the picture is.
        QVERIFY(clickMissesTheAd(QPointF(panel.left() + 3, panel.bottom() - 3), banner));
        QVERIFY(clickCentre(m_picture));
        QCOMPARE(m_urls.urls.count(QUrl(adUrl(banner))), 1);

        QVERIFY(clickCentre(m_closeButton));
        QTRY_VERIFY_WITH_TIMEOUT(!m_panel->isVisible(), patience);
        QVERIFY(!m_main->adReceiver()->isAdvertisementEnabled());
    }

    // The banner is refitted as the window grows and shrinks.
    void refittedOnResize() {
        QVERIFY(resizeWindow(QSize(700, 620)));
        QVERIFY(showAd("screen"));
        QCOMPARE(drawnSize(), QSize(305, 190));
        const struct {
            QSize window;
            QSize drawn;
        } steps[] = {{QSize(1600, 1200), QSize(614, 384)},
                     {QSize(2000, 4000), QSize(1920, 1200)},
                     {QSize(1000, 900), QSize(454, 284)},
                     {QSize(700, 620), QSize(305, 190)}};
        for (const auto& step : steps) {
            QVERIFY(resizeWindow(step.window));
            QCOMPARE(drawnSize(), step.drawn);
            QVERIFY(QRectF(QPointF(0, 0), QSizeF(step.window)).contains(sceneRect(m_closeButton)));
        }
        QVERIFY(clickCentre(m_closeButton));
        QTRY_VERIFY_WITH_TIMEOUT(!m_panel->isVisible(), patience);
    }

    // With the list empty, the invitation and its button move into the room
    // above the banner. Last: the rows go.
    void placeholderAboveTheBanner() {
        m_main->clearItems(true);
        auto* button = m_root->findChild<QQuickItem*>("placeholderAddButton");
        QVERIFY(button);
        QTRY_VERIFY_WITH_TIMEOUT(button->isVisible(), patience);
        QVERIFY(resizeWindow(QSize(700, 620)));
        QVERIFY(showAd("screen"));
        QVERIFY2(sceneRect(button).bottom() <= sceneRect(m_panel).top(), qPrintable(describe(sceneRect(button))));
        screenshot("banner_screen_700x620_empty_list.png");
        QVERIFY(clickCentre(m_closeButton));
        QTRY_VERIFY_WITH_TIMEOUT(!m_panel->isVisible(), patience);
    }

private:
    bool settled() {
        QAbstractItemModel* model = m_main->mediaItems();
        const int role = model->roleNames().key("object");
        for (int row = 0; row < model->rowCount(); ++row) {
            auto* item = qobject_cast<MediaItem*>(model->data(model->index(row, 0), role).value<QObject*>());
            if (!item || !qmtest::isSettled(*item))
                return false;
        }
        return model->rowCount() > 0;
    }

    // The window at `size` once its root has taken it. Xvfb has no window
    // manager to hold it to its minimum, so only sizes at or above it are asked for.
    bool resizeWindow(const QSize& size) {
        if (size.width() < m_view->minimumWidth() || size.height() < m_view->minimumHeight())
            return false;
        m_view->resize(size);
        return QTest::qWaitFor([&] { return QSizeF(m_root->width(), m_root->height()) == QSizeF(size); }, patience);
    }

    // The feed's ad with `banner` shown in the panel, as the service hands it over.
    bool showAd(const QString& banner) {
        m_main->adReceiver()->setAdvertisementEnabled(true);
        m_service->retreiveIgnoringRestrictions(banner);
        return QTest::qWaitFor(
            [&] {
                return m_panel->isVisible() &&
                       m_picture->property("source").toUrl() == QUrl("image://bannerProvider/" + banner) &&
                       m_picture->property("status").toInt() == 1;  // Image.Ready
            },
            patience);
    }

    QSize drawnSize() const { return QSizeF(m_picture->width(), m_picture->height()).toSize(); }

    // Clicks at `point` in the window's next frame; false, saying where, when
    // that opened the ad.
    bool clickMissesTheAd(const QPointF& point, const QString& banner) {
        if (!qmtest::waitForFrame(m_view))
            return false;
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, point.toPoint());
        if (!m_urls.urls.contains(QUrl(adUrl(banner))))
            return true;
        qWarning("a click at %g, %g opened the ad", point.x(), point.y());
        return false;
    }

    bool clickCentre(QQuickItem* item) {
        if (!qmtest::waitForFrame(m_view))
            return false;
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, sceneRect(item).center().toPoint());
        return true;
    }

    static QString describe(const QRectF& rect) {
        return QStringLiteral("%1 x %2 at %3, %4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
    }

    void screenshot(const QString& name) {
        const QString problem = qmtest::saveForReview(qmtest::grabView(m_view), m_view->size(), name);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    qmtest::PrivateHome m_home;
    OpenedUrls m_urls;
    qmtest::LoopbackHttpServer m_server;
    quillmark::http::HttpApplicationContext m_context{boost::function<void(boost::exception_ptr)>()};
    QSharedPointer<Advertisement> m_service;
    QSharedPointer<Notification::ViewModel::UserNotificationCenter> m_center;
    std::unique_ptr<Main> m_main;
    Dialog m_host;
    QPointer<QQuickView> m_view;
    QQuickItem* m_root = nullptr;
    QQuickItem* m_panel = nullptr;
    QQuickItem* m_picture = nullptr;
    QQuickItem* m_closeButton = nullptr;
};

QTEST_MAIN(BannerTest)
#include "banner_test.moc"
