/*
 * Tests the Dialog host, which loads QML views into QQuickView windows, by showing views from the
 * test resources and checking their windows, root objects and results. Each test finds its window
 * with viewOf, which matches the view's source URL among the application's top-level windows, and
 * reads or sets properties on the root object to drive and observe the view. Modal and default
 * dialogs block inside showDialog, so those tests queue single-shot timers beforehand that act
 * from inside that nested loop. A hidden anchor-free order is kept: initTestCase clears the
 * settings and opens an anchor window, and cleanup closes or deletes every QQuickView and waits
 * until none is left, so each test starts with no hosted windows. asksToQuit runs the
 * application's own event loop to see whether an action quit it.
 */
#include "gui/dialog.h"

#include <functional>
#include <memory>
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include "gui/image_provider.h"
#include "gui/linux/native_tool_bar.h"

using Mvvm::Qml::Dialog;

namespace {

// Upper bound in milliseconds for every wait and QTRY check; passing checks return as soon as they
// hold.
const int kWait = 60000;

// Exposes two image providers and an id as constant properties; the imageProviders test relies on
// the host registering a provider for each provider property.
class PicturesViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickImageProvider* thumbnailProvider READ thumbnailProvider CONSTANT)
    Q_PROPERTY(QQuickImageProvider* bannerProvider READ bannerProvider CONSTANT)
    Q_PROPERTY(QString thumbnailId READ thumbnailId CONSTANT)

public:
    // Stores one pixmap in each provider; the 320 by 180 thumbnail size is what the view must
    // report once its image is loaded.
    PicturesViewModel() {
        QPixmap thumbnail(320, 180);
        thumbnail.fill(Qt::darkGreen);
        m_thumbnails.updatePixmap("thumb-1", thumbnail);
        QPixmap banner(60, 20);
        banner.fill(Qt::darkRed);
        m_banners.updatePixmap("banner-1", banner);
    }

    QQuickImageProvider* thumbnailProvider() { return &m_thumbnails; }
    QQuickImageProvider* bannerProvider() { return &m_banners; }
    QString thumbnailId() const { return "thumb-1"; }

    // Owned by the view model, not by any window, so both pixmaps must still be there after the
    // windows of both rounds are gone.
    Base::Qml::ImageProvider m_thumbnails{Qt::IgnoreAspectRatio};
    Base::Qml::ImageProvider m_banners{Qt::IgnoreAspectRatio};
};

// Translates one text, as a language's catalogue would.
class GreetingCatalogue : public QTranslator {
public:
    // A QTranslator with nothing loaded reports itself empty; this override keeps it counted as a
    // catalogue.
    bool isEmpty() const override { return false; }
    // A null string means no translation, so every other text falls back to its source.
    QString translate(const char*, const char* source, const char*, int) const override {
        return qstrcmp(source, "Good morning") == 0 ? QStringLiteral("Guten Morgen") : QString();
    }
};

// The newest hosted window showing the view.
QQuickView* viewOf(const QString& source) {
    // Later matches replace earlier ones, so when two windows show the same source the one later
    // in the window list is returned; null when none matches.
    QQuickView* found = nullptr;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        auto* view = qobject_cast<QQuickView*>(window);
        if (view && view->source() == QUrl(source))
            found = view;
    }
    return found;
}

QObject* rootOf(const QString& source) {
    QQuickView* view = viewOf(source);
    // Null rather than a crash when no window shows the source.
    return view ? view->rootObject() : nullptr;
}

// Whether an action told the application to quit, run inside the
// application's own loop, which ends at once on a quit and otherwise on the
// next pass. exec() clears the quit again, so later tests run their loops.
bool asksToQuit(const std::function<void()>& action) {
    // Takes the fallback with it when the loop ended at once.
    QObject fallback;
    // Runs the action only once exec() has started the loop, so a quit it asks for ends that loop.
    QTimer::singleShot(0, &fallback, [&] {
        action();
        // Posted, not a timer: a timer that is due by the time the loop looks
        // again runs in the same pass, after a quit, and overrides its code.
        QMetaObject::invokeMethod(&fallback, [] { QCoreApplication::exit(5); }, Qt::QueuedConnection);
    });
    // A quit ends the loop with 0; otherwise the posted exit ends it with 5, which reads as false.
    return QCoreApplication::exec() == 0;
}

// Only the press: the window may be gone before a release could reach it.
void pressCloseKey(QWindow* window) {
    // Splits the platform's standard Close shortcut into its key and its modifiers, as a key event
    // takes them separately.
    const int combined = QKeySequence(QKeySequence::Close)[0];
    QKeyEvent press(QEvent::KeyPress, combined & ~Qt::KeyboardModifierMask,
                    Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
    QCoreApplication::sendEvent(window, &press);
    // Accepted means the window handled the key as a close request.
    QVERIFY(press.isAccepted());
}

}  // namespace

class DialogTest : public QObject {
    Q_OBJECT

private slots:
    // Organisation and application names key the QSettings store that clear() empties, so each run
    // starts with nothing remembered, including the main window rectangle.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("QuillmarkTests");
        QCoreApplication::setApplicationName("gui_dialog_test");
        QSettings().clear();
        // Keeps a window open, so that closing a test window never quits.
        m_anchor.resize(10, 10);
        m_anchor.show();
        // The anchor must be exposed before the modal test can activate it and use it as a
        // dialog's transient parent.
        QVERIFY(QTest::qWaitForWindowExposed(&m_anchor, kWait));
    }

    // Setting allowClose first lets views that veto closing go when cleanup closes them.
    void cleanup() {
        // Windows shown by one test are gone before the next.
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow* window : windows) {
            if (auto* view = qobject_cast<QQuickView*>(window)) {
                // Hidden views, such as those shown hidden, are deleted outright; visible ones are
                // closed and removed later by the loop.
                if (view->rootObject())
                    view->rootObject()->setProperty("allowClose", true);
                if (view->isVisible())
                    view->close();
                else
                    delete view;
            }
        }
        // Closed views are deleted only once the loop runs again, so this waits until no
        // QQuickView is left.
        QTRY_VERIFY_WITH_TIMEOUT(!hostedViewsLeft(), kWait);
    }

    void floatingReturnsAtOnce() {
        Dialog host;
        // A floating dialog does not wait for its window to close; the call returns 7 straight
        // away with the window still open.
        QCOMPARE(host.showDialog("qrc:/views/Floating.qml", QVariant(), Dialog::FloatingDialog), 7);
        QQuickView* view = viewOf("qrc:/views/Floating.qml");
        QVERIFY(view);
        QVERIFY(view->isVisible());
        // Only blocking dialogs carry a dialogType property; compare seenMark in the modal test.
        QVERIFY(!view->property("dialogType").isValid());
        QCOMPARE(view->title(), QString("Floating"));
        QCOMPARE(view->minimumWidth(), 200);
        QCOMPARE(view->maximumHeight(), 500);
        QCOMPARE(view->rootObject()->property("hasDataContext").toBool(), false);
        QCOMPARE(view->rootObject()->property("shownWindow").value<QObject*>(), view);
        QCOMPARE(view->modality(), Qt::NonModal);
        // Neither quitting nor showing the main window sees a floating window.
        QVERIFY(asksToQuit([&] { host.quitApplication(); }));
    }

    void hiddenFloatingWindow() {
        Dialog host;
        // The last argument shows the window hidden; the nullptr is passed in the slot between the
        // type and that flag.
        host.showDialog("qrc:/views/Floating.qml", QVariant(), Dialog::FloatingDialog, nullptr, true);
        QQuickView* view = viewOf("qrc:/views/Floating.qml");
        QVERIFY(view);
        QVERIFY(!view->isVisible());
    }

    void modalReturnsAfterClose_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("modality");

        QTest::newRow("application modal") << int(Dialog::ApplicationModalDialog) << int(Qt::ApplicationModal);
        QTest::newRow("window modal") << int(Dialog::WindowModalDialog) << int(Qt::WindowModal);
    }

    void modalReturnsAfterClose() {
        QFETCH(int, type);
        QFETCH(int, modality);

        // The timer below fires inside the loop that showDialog runs until the dialog closes. It
        // records the window's state, sets dialogResult to 42 and asks to close, and that 42
        // becomes showDialog's return value.
        Dialog host;
        QObject viewModel;
        viewModel.setObjectName("model of the question");
        QPointer<QQuickView> seen;
        bool visible = false;
        int seenModality = -1;
        int seenMark = -1;
        QWindow* transientParent = nullptr;
        QPoint centre;
        int showedBeforeClose = -1;
        const QRect anchorGeometry = m_anchor.geometry();
        // A known anchor geometry gives a known centre: right edge 300 + 400 - 1 = 699 and bottom
        // 200 + 300 - 1 = 499, so the centre is (300 + 699) / 2 = 499 and (200 + 499) / 2 = 349.
        m_anchor.setGeometry(300, 200, 400, 300);
        m_anchor.requestActivate();
        // The modal dialog's transient parent must be the anchor, so the anchor has to be the
        // focus window first.
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), &m_anchor, kWait);
        QTimer::singleShot(0, this, [&] {
            seen = viewOf("qrc:/views/Modal.qml");
            if (!seen)
                return;
            visible = seen->isVisible();
            seenModality = seen->modality();
            seenMark = seen->property("dialogType").toInt();
            transientParent = seen->transientParent();
            centre = seen->geometry().center();
            QObject* root = seen->rootObject();
            showedBeforeClose = root->property("showed").toInt();
            root->setProperty("dialogResult", 42);
            QMetaObject::invokeMethod(root, "dialogCloseRequested");
        });
        QCOMPARE(host.showDialog("qrc:/views/Modal.qml", &viewModel, type), 42);
        QVERIFY(seen);
        QVERIFY(visible);
        QCOMPARE(seenModality, modality);
        QCOMPARE(seenMark, type);
        QCOMPARE(transientParent, &m_anchor);
        // Centred over the window it belongs to, give or take the halving.
        QVERIFY2((centre - QPoint(499, 349)).manhattanLength() <= 2,
                 qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));
        // Restored so that later tests find the anchor where it was.
        m_anchor.setGeometry(anchorGeometry);
        QCOMPARE(showedBeforeClose, 1);
        QCOMPARE(seen->rootObject()->property("closed").toInt(), 1);
        // One canClose entry shows the close request went through dialogCanClose exactly once.
        QCOMPARE(seen->rootObject()->property("log").toString(), QString("canClose;"));
        // Deleted once control is back in the loop that scheduled it.
        QTRY_VERIFY_WITH_TIMEOUT(!seen, kWait);
    }

    void noRootObjectThrows_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("a view that does not load") << "qrc:/views/Broken.qml";
        QTest::newRow("no such view") << "qrc:/views/Missing.qml";
    }

    void noRootObjectThrows() {
        QFETCH(QString, source);
        Dialog host;
        // The failed load writes warnings; they are expected here and must not fail the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
        try {
            host.showDialog(source, Dialog::FloatingDialog);
            QFAIL("no exception");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString(error.what()), QString("Failed to get root object of dialog"));
        }
        // A failed load leaves no window behind.
        QVERIFY(!viewOf(source));
    }

    // Two provider properties give two providers named after them; the
    // engines' forwarding providers go with their windows, the view model's stay.
    void imageProviders() {
        PicturesViewModel viewModel;
        Dialog host;
        // The second round shows the same view with the same view model after the first window is
        // gone, so providers must be registered again for the new engine.
        for (int round = 0; round < 2; ++round) {
            host.showDialog("qrc:/views/Pictures.qml", &viewModel, Dialog::FloatingDialog);
            QPointer<QQuickView> view = viewOf("qrc:/views/Pictures.qml");
            QVERIFY(view);
            QObject* root = view->rootObject();
            QTRY_COMPARE_WITH_TIMEOUT(root->property("thumbnailStatus").toInt(), 1, kWait);  // Image.Ready
            QTRY_COMPARE_WITH_TIMEOUT(root->property("bannerStatus").toInt(), 1, kWait);
            QCOMPARE(root->property("thumbnailSize").toSize(), QSize(320, 180));
            view->close();
            // Waiting for the window's deletion makes the next round start with no engine left.
            QTRY_VERIFY_WITH_TIMEOUT(!view, kWait);
        }
        QVERIFY(viewModel.m_thumbnails.containsPixmap("thumb-1"));
        QVERIFY(viewModel.m_banners.containsPixmap("banner-1"));
    }

    // The three ways of closing, each vetoed by dialogCanClose() and then let through.
    void closeVeto_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("close button") << "button";
        QTest::newRow("Close key") << "key";
        QTest::newRow("dialogCloseRequested") << "signal";
    }

    void closeVeto() {
        QFETCH(QString, way);

        Dialog host;
        host.showDialog("qrc:/views/Modal.qml", QVariant(), Dialog::FloatingDialog);
        QPointer<QQuickView> view = viewOf("qrc:/views/Modal.qml");
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(view, kWait));
        QObject* root = view->rootObject();
        QCOMPARE(root->property("showed").toInt(), 1);
        // Each way of closing goes through the same veto, so both halves below expect one more
        // canClose entry per attempt.
        const auto close = [&] {
            if (way == "button")
                view->close();
            else if (way == "key")
                pressCloseKey(view);
            else
                QMetaObject::invokeMethod(root, "dialogCloseRequested");
        };

        // With allowClose false the view vetoes: the window stays visible and closed stays 0.
        root->setProperty("allowClose", false);
        close();
        QCOMPARE(root->property("log").toString(), QString("canClose;"));
        QVERIFY(view->isVisible());
        QCOMPARE(root->property("closed").toInt(), 0);

        // With allowClose true the same way of closing goes through and the window is then
        // deleted.
        root->setProperty("allowClose", true);
        close();
        QCOMPARE(root->property("log").toString(), QString("canClose;canClose;"));
        QVERIFY(!view->isVisible());
        QCOMPARE(root->property("closed").toInt(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!view, kWait);
    }

    void stateFunctions() {
        Dialog host;
        host.showDialog("qrc:/views/Modal.qml", QVariant(), Dialog::FloatingDialog);
        QQuickView* view = viewOf("qrc:/views/Modal.qml");
        QVERIFY(QTest::qWaitForWindowExposed(view, kWait));
        QObject* root = view->rootObject();
        view->showMaximized();
        // The platform applies window states asynchronously, so each logged change is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(root->property("log").toString(), QString("maximized;"), kWait);
        view->showNormal();
        QTRY_COMPARE_WITH_TIMEOUT(root->property("log").toString(), QString("maximized;restored;"), kWait);
        view->showMinimized();
        QTRY_COMPARE_WITH_TIMEOUT(root->property("log").toString(), QString("maximized;restored;minimized;"), kWait);
    }

    void quitApplication_data() {
        QTest::addColumn<bool>("mainWindow");
        QTest::addColumn<bool>("allowClose");
        QTest::addColumn<bool>("quits");
        QTest::addColumn<int>("asked");

        // asked counts how often the main window's view was asked; without a main window nothing
        // is asked and the application quits at once.
        QTest::newRow("no main window quits at once") << false << true << true << 0;
        QTest::newRow("main window agrees") << true << true << true << 1;
        QTest::newRow("main window vetoes") << true << false << false << 1;
    }

    void quitApplication() {
        QFETCH(bool, mainWindow);
        QFETCH(bool, allowClose);
        QFETCH(bool, quits);
        QFETCH(int, asked);

        Dialog host;
        QQuickView* view = nullptr;
        if (mainWindow) {
            // The main window is shown hidden; quitting must show it to ask its question.
            host.showDialog("qrc:/views/MainView.qml", QVariant(), Dialog::MainWindow, nullptr, true);
            view = viewOf("qrc:/views/MainView.qml");
            QVERIFY(view && !view->isVisible());
            view->rootObject()->setProperty("allowClose", allowClose);
        }
        int seenAsked = 0;
        bool shown = false;
        // asked and visibility are read inside the action, right after quitApplication, before the
        // loop can end.
        QCOMPARE(asksToQuit([&] {
                     host.quitApplication();
                     if (view) {
                         seenAsked = view->rootObject()->property("asked").toInt();
                         shown = view->isVisible();
                     }
                 }),
                 quits);
        QCOMPARE(seenAsked, asked);
        // Shown and raised for the question.
        QCOMPARE(shown, mainWindow);
    }

    void fixedSizeWithFullScreenButton() {
        Dialog host;
        host.showDialog("qrc:/views/Fixed.qml", QVariant(), Dialog::FloatingDialog);
        QQuickView* view = viewOf("qrc:/views/Fixed.qml");
        QVERIFY(view);
        // Equal minimum and maximum sizes make the window fixed; the flags drop the minimise and
        // context-help buttons and keep close and full screen.
        QCOMPARE(view->minimumSize(), QSize(300, 200));
        QCOMPARE(view->maximumSize(), QSize(300, 200));
        const Qt::WindowFlags flags = view->flags();
        QVERIFY(flags.testFlag(Qt::WindowFullscreenButtonHint));
        QVERIFY(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QCOMPARE(view->type(), Qt::Tool);

        // A fixed-size window follows its root item and stays fixed at the new size.
        view->rootObject()->setProperty("width", 360);
        // The window follows the root's new width at once, with no wait, and both limits move with
        // it.
        QCOMPARE(view->width(), 360);
        QCOMPARE(view->minimumSize(), QSize(360, 200));
        QCOMPARE(view->maximumSize(), QSize(360, 200));
    }

    void followsRootSize() {
        Dialog host;
        host.showDialog("qrc:/views/Floating.qml", QVariant(), Dialog::FloatingDialog);
        QQuickView* view = viewOf("qrc:/views/Floating.qml");
        view->rootObject()->setProperty("width", 333);
        view->rootObject()->setProperty("height", 144);
        QCOMPARE(view->size(), QSize(333, 144));
        // A resizable window keeps its minimum width, and its maximum width stays above the new
        // size.
        QVERIFY(view->minimumWidth() == 200 && view->maximumWidth() > 333);
    }

    // Installing or removing a catalogue turns every text of an open view,
    // also one that nothing else would ever evaluate again.
    void viewFollowsALanguageSwitch() {
        Dialog host;
        host.showDialog("qrc:/views/Translated.qml", QVariant(), Dialog::FloatingDialog);
        QQuickView* view = viewOf("qrc:/views/Translated.qml");
        QVERIFY(view);
        const auto greeting = [view] { return view->rootObject()->property("greeting").toString(); };
        QCOMPARE(greeting(), QString("Good morning"));
        GreetingCatalogue catalogue;
        QCoreApplication::installTranslator(&catalogue);
        // The text changes only after the language change reaches the view through the loop, hence
        // the wait.
        QTRY_COMPARE_WITH_TIMEOUT(greeting(), QString("Guten Morgen"), kWait);
        QCoreApplication::removeTranslator(&catalogue);
        QTRY_COMPARE_WITH_TIMEOUT(greeting(), QString("Good morning"), kWait);
        view->close();
    }

    void laterThemeWins() {
        // Both registrations use one name; the view must see the one registered later.
        Dialog::addQmlComponentContextProperty("themeContext", "qrc:/views/ThemeA.qml");
        Dialog::addQmlComponentContextProperty("themeContext", "qrc:/views/ThemeB.qml");
        Dialog host;
        host.showDialog("qrc:/views/Themed.qml", QVariant(), Dialog::FloatingDialog);
        QCOMPARE(rootOf("qrc:/views/Themed.qml")->property("themeName").toString(), QString("B"));
    }

    // The remembered rectangle is restored unless it is invalid, narrower
    // than the view's minimum width (700) or mostly off every screen; then the
    // window is centred on the primary screen (with the remembered size when
    // only its place was wrong).
    void mainWindowPlacement_data() {
        QTest::addColumn<QRect>("remembered");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QSize>("centredSize");

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Width 600 is below the minimum 700. The off-edge rows use width 720: starting at
        // screen.right() - 300 leaves 301 pixels on screen, less than half, while screen.right() -
        // 600 leaves 601.
        QTest::newRow("600 pixels wide, minimum 700") << QRect(10, 20, 600, 400) << false << QSize(700, 480);
        QTest::newRow("valid") << QRect(30, 40, 720, 500) << true << QSize();
        QTest::newRow("none") << QRect() << false << QSize(700, 480);
        QTest::newRow("on a screen since removed")
            << QRect(screen.right() + 200, 40, 720, 500) << false << QSize(720, 500);
        QTest::newRow("above every screen") << QRect(30, -2000, 720, 500) << false << QSize(720, 500);
        QTest::newRow("mostly off the screen's edge")
            << QRect(screen.right() - 300, 40, 720, 500) << false << QSize(720, 500);
        QTest::newRow("a little off the screen's edge")
            << QRect(screen.right() - 600, 40, 720, 500) << true << QSize();
    }

    void mainWindowPlacement() {
        QFETCH(QRect, remembered);
        QFETCH(bool, restored);
        QFETCH(QSize, centredSize);

        // The host reads the stored rectangle first.
        Dialog host;
        // Set after the host is built, so this row's rectangle is the one the host places the
        // window by.
        Dialog::setMainWindowRect(remembered);
        host.showDialog("qrc:/views/MainView.qml", QVariant(), Dialog::MainWindow);
        QQuickView* view = viewOf("qrc:/views/MainView.qml");
        QVERIFY(view);
        if (restored) {
            QCOMPARE(view->geometry(), remembered);
        } else {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            const QRect frame = view->geometry();
            QCOMPARE(QPoint((frame.left() + frame.right()) / 2, (frame.top() + frame.bottom()) / 2),
                     QPoint((screen.left() + screen.right()) / 2, (screen.top() + screen.bottom()) / 2));
            // The view asks for 640 pixels, below its minimum width.
            QCOMPARE(view->size(), centredSize);
            // A centred window must also lie wholly on the primary screen.
            QVERIFY(screen.contains(frame));
        }
        // Closing remembers where it was left.
        view->setGeometry(50, 60, 700, 500);
        view->close();
        QCOMPARE(Dialog::mainWindowRect(), QRect(50, 60, 700, 500));
    }

    // A fixed-size main window remembers nothing, so the stored rectangle stays.
    void fixedMainWindowLeavesTheStoredRectangle() {
        const QRect stored(15, 25, 800, 600);
        QSettings().setValue("Dialog/mainWindowRect", stored);
        {
            Dialog host;
            // The host reads the stored settings value on construction.
            QCOMPARE(Dialog::mainWindowRect(), stored);
            host.showDialog("qrc:/views/Fixed.qml", QVariant(), Dialog::MainWindow);
            viewOf("qrc:/views/Fixed.qml")->close();
            // Closing a fixed main window empties the in-memory rectangle, while the settings
            // entry, checked after the host is gone, keeps the stored one.
            QCOMPARE(Dialog::mainWindowRect(), QRect());
        }
        QCOMPARE(QSettings().value("Dialog/mainWindowRect").toRect(), stored);
    }

    void toolbar() {
        Dialog host;
        host.showDialog("qrc:/views/ToolBarView.qml", QVariant(), Dialog::MainWindow);
        QQuickView* view = viewOf("qrc:/views/ToolBarView.qml");
        QVERIFY(view);
        // Reads the entries of the view's toolbar, or a marker list when there is none, so a
        // missing toolbar fails the comparison instead of crashing.
        const auto entries = [view] {
            const auto* toolbar = view->findChild<Mvvm::Qml::NativeToolBar*>();
            return toolbar ? toolbar->entries() : QStringList{"no toolbar"};
        };
        QCOMPARE(entries(), (QStringList{"Add", "|", "-", "Remove"}));
        const auto* first = view->findChild<Mvvm::Qml::NativeToolBar*>()->actions().constFirst();
        QCOMPARE(first->toolTip(), QString("Add files"));

        view->rootObject()->setProperty("firstText", "Append");
        QTRY_COMPARE_WITH_TIMEOUT(entries(), (QStringList{"Append", "|", "-", "Remove"}), kWait);
        // Changing an item's text updates the existing toolbar; no second toolbar is created.
        QCOMPARE(view->findChildren<Mvvm::Qml::NativeToolBar*>().size(), 1);

        // Floating windows get no toolbar.
        host.showDialog("qrc:/views/ToolBarView.qml", QVariant(), Dialog::FloatingDialog);
        // The newer floating window is the one viewOf returns here.
        QVERIFY(!viewOf("qrc:/views/ToolBarView.qml")->findChild<Mvvm::Qml::NativeToolBar*>());
    }

    void noViewModelNoDataContext() {
        Dialog host;
        int mark = -1;
        bool hasDataContext = true;
        // Default arguments give an application-modal dialog, which blocks; the timer reads the
        // window from inside that loop and closes it.
        QTimer::singleShot(0, this, [&] {
            if (QQuickView* view = viewOf("qrc:/views/Floating.qml")) {
                mark = view->property("dialogType").toInt();
                hasDataContext = view->rootObject()->property("hasDataContext").toBool();
                view->close();
            }
        });
        // Without a view model the root has no data context, and closing still returns 7.
        QCOMPARE(host.showDialog("qrc:/views/Floating.qml"), 7);
        QCOMPARE(mark, int(Dialog::ApplicationModalDialog));
        QCOMPARE(hasDataContext, false);
    }

private:
    // True while any QQuickView is still a top-level window, hidden or visible.
    bool hostedViewsLeft() const {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow* window : windows) {
            if (qobject_cast<QQuickView*>(window))
                return true;
        }
        return false;
    }

    // Lives as long as the test object, so one window stays open through all tests.
    QWindow m_anchor;
};

// Creates the application and runs each slot; the moc include is needed because Q_OBJECT classes
// are declared in this file.
QTEST_MAIN(DialogTest)
#include "dialog_test.moc"
