// Shows the framework's controls in each of their states and the window views
// (the main window with its menu open, the in-window modal layer, the About
// box) on a real X server, and saves what the screen shows in
// <build>/screenshots for a person to review. Run by ctest under xvfb-run;
// elsewhere it skips.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include "gui/about.h"
#include "gui/dialog.h"
#include "gui/qml/meta_type_init.h"
#include "xvfb/screen_capture.h"

using Mvvm::Qml::Dialog;

namespace {

const Gui::Qml::MetaTypeInit registration;
using qmtest::grabScreen;
using qmtest::grabView;
using qmtest::visibleViewOf;
using qmtest::waitForFrame;

const int kWait = qmtest::kCaptureWait;

// A visible window that is not one of `known`: a menu's popup.
QQuickWindow* newWindow(const QSet<QWindow*>& known) {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && !known.contains(window))
            if (auto* quick = qobject_cast<QQuickWindow*>(window))
                return quick;
    return nullptr;
}

QList<QQuickItem*> actionCells(QQuickItem* root) {
    QList<QQuickItem*> cells;
    for (QQuickItem* item : root->findChildren<QQuickItem*>())
        if (!item->property("action").toString().isEmpty())
            cells << item;
    return cells;
}

}  // namespace

class GalleryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X server (ctest runs this under xvfb-run)");
#if defined(QM_ADDRESS_SANITIZER) || defined(QM_THREAD_SANITIZER)
        // Mesa's software OpenGL under a sanitizer does not finish a frame in
        // any useful time; the pictures come from the plain build.
        QSKIP("screenshots are taken by the build without sanitizers");
#endif
        QStandardPaths::setTestModeEnabled(true);
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QCoreApplication::setApplicationName("Audrel");
        QCoreApplication::setApplicationVersion("3.1.4");
        QCoreApplication::setOrganizationName("Quillmark Labs");
        QVERIFY(!qmtest::screenshotsFolder().isEmpty());
        Dialog::addImportPath("qrc:/base/qml");
        Dialog::addImportPath("qrc:/gui/qml");
        Dialog::addQmlComponentContextProperty("themeContext", "qrc:/gallery/GalleryTheme.qml");
        // The X pointer rests in the corner, off every window, so that only
        // the test's own moves hover anything.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    }

    // One picture of the table: each hovered, pressed and focused cell is
    // photographed in that state and pasted over its place.
    void controlsInEveryState() {
        Dialog host;
        host.showDialog("qrc:/gallery/Controls.qml", QVariant(), Dialog::FloatingDialog);
        QPointer<QQuickView> view = visibleViewOf("qrc:/gallery/Controls.qml");
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        auto* tinted = root->findChild<QQuickItem*>("tintedSquare");
        QVERIFY(tinted);
        QTRY_COMPARE_WITH_TIMEOUT(tinted->property("status").toInt(), 1 /* Image.Ready */, kWait);

        QImage composite = grabView(view);
        QVERIFY(!composite.isNull());

        // Half-transparent red over white.
        const QPoint centre = tinted->mapToScene(QPointF(tinted->width() / 2, tinted->height() / 2)).toPoint();
        const QColor pixel = composite.pixelColor(centre);
        QVERIFY2(qAbs(pixel.red() - 0xff) <= 3 && qAbs(pixel.green() - 0x80) <= 3 && qAbs(pixel.blue() - 0x80) <= 3,
                 qPrintable(pixel.name()));

        photographStates(view, composite);
        save(composite, view->size(), "gallery_controls.png");
        view->close();
    }

    void mainWindowMenuAndModalLayer() {
        Dialog host;
        host.showDialog("qrc:/gallery/MainWindow.qml", QVariant(), Dialog::FloatingDialog);
        QPointer<QQuickView> view = visibleViewOf("qrc:/gallery/MainWindow.qml");
        QVERIFY(view);
        save(grabView(view), view->size(), "window_main.png");

        // The File menu, opened from the menu bar drawn in the window.
        QSet<QWindow*> known;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            known << window;
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
        QQuickWindow* menu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((menu = newWindow(known)) != nullptr, kWait);
        QVERIFY(waitForFrame(menu));
        save(grabScreen(view->screen(), view->geometry()), view->size(), "window_menu_open.png");
        // The press alone: it closes the popup, which is gone before a release.
        QTest::keyPress(menu, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!newWindow(known), kWait);

        QObject* modal = view->rootObject()->property("modal").value<QObject*>();
        QVERIFY(modal);
        QMetaObject::invokeMethod(view->rootObject(), "openSettings");
        QTRY_VERIFY_WITH_TIMEOUT(modal->property("opened").toBool(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(modal->property("fadeOpacity").toDouble(), 0.6, kWait);
        save(grabView(view), view->size(), "window_modal_layer.png");
        QMetaObject::invokeMethod(modal, "closeDialog");
        QTRY_VERIFY_WITH_TIMEOUT(!modal->property("content").value<QObject*>(), kWait);
        view->close();
    }

    void aboutBox() {
        const QString source = "qrc:/gui/qml/quillmark/gui/About.qml";
        QImage shot;
        QSize size;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QQuickView* view = visibleViewOf(source);
            if (!view)
                return;
            poll.stop();
            shot = grabView(view);
            size = view->size();
            QTest::keyClick(view, Qt::Key_Escape);
        });
        poll.start(5);
        Dialog host;
        host.showDialog(source, QVariant::fromValue(Gui::About(QString())), Dialog::ApplicationModalDialog);
        save(shot, size, "window_about.png");
    }

    // The control library in the product theme: its controls in every state,
    // then each of its floating parts open.
    void libraryControlsInEveryState_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::newRow("buttons") << "qrc:/gallery/LibraryControls.qml" << "library_controls.png";
        QTest::newRow("fields") << "qrc:/gallery/LibraryInputs.qml" << "library_fields.png";
    }

    void libraryControlsInEveryState() {
        QFETCH(QString, source);
        QFETCH(QString, name);
        useProductTheme();
        Dialog host;
        host.showDialog(source, QVariant(), Dialog::FloatingDialog);
        QPointer<QQuickView> view = visibleViewOf(source);
        QVERIFY(view);
        QImage composite = grabView(view);
        QVERIFY(!composite.isNull());
        photographStates(view, composite);
        save(composite, view->size(), name);
        view->close();
    }

    void libraryPopups() {
        useProductTheme();
        const QString source = "qrc:/gallery/LibraryPopups.qml";
        Dialog host;
        host.showDialog(source, QVariant(), Dialog::FloatingDialog);
        QPointer<QQuickView> view = visibleViewOf(source);
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        const struct {
            const char* open;
            const char* shown;
            const char* name;
        } parts[] = {
            {"openMenu", "menuOpen", "library_menu.png"},
            {"openFieldMenu", "fieldMenuOpen", "library_text_field_menu.png"},
            {"openPopup", "popupOpen", "library_popup.png"},
            {"openTooltip", "tooltipOpen", "library_tooltip.png"},
            {"openQuestion", "dialogOpen", "library_message_question.png"},
            {"openError", "dialogOpen", "library_message_error.png"},
            {"openModal", "modalOpen", "library_modal_window.png"},
            {"openAdvertisement", "advertisementOpen", "library_advertisement.png"},
        };
        for (const auto& part : parts) {
            QVERIFY(QMetaObject::invokeMethod(root, part.open));
            QTRY_VERIFY2_WITH_TIMEOUT(root->property(part.shown).toBool(), part.open, kWait);
            QVERIFY(waitForFrame(view));
            save(grabView(view), view->size(), part.name);
            QVERIFY(QMetaObject::invokeMethod(root, "closeAll"));
            QTRY_VERIFY_WITH_TIMEOUT(!root->property("anyOpen").toBool(), kWait);
        }
        view->close();
    }

private:
    // Each hovered, pressed and focused cell of the view's table is
    // photographed in that state and pasted over its place in `composite`.
    void photographStates(QQuickView* view, QImage& composite) {
        QQuickItem* root = view->rootObject();
        const QPoint away(view->width() - 2, view->height() - 2);
        QPainter painter(&composite);
        const QList<QQuickItem*> cells = actionCells(root);
        QVERIFY(!cells.isEmpty());
        for (QQuickItem* cell : cells) {
            auto* control = cell->property("control").value<QQuickItem*>();
            QVERIFY(control);
            const QPoint target = control->mapToScene(QPointF(control->width() / 2, control->height() / 2)).toPoint();
            const QString action = cell->property("action").toString();
            if (action == "hover") {
                QTest::mouseMove(view, target);
            } else if (action == "press") {
                QTest::mouseMove(view, target);
                QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, target);
            } else {
                control->forceActiveFocus();
            }
            const QImage shot = grabView(view);
            QVERIFY(!shot.isNull());
            const QRect area = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height())).toAlignedRect();
            painter.drawImage(area.topLeft(), shot.copy(area));
            // Released away from the control, so nothing is clicked.
            if (action == "press")
                QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, away);
            QTest::mouseMove(view, away);
            root->forceActiveFocus();
        }
        painter.end();
    }

    static void useProductTheme() {
        Dialog::addImportPath("qrc:/Trell/Qml");
        Dialog::addQmlComponentContextProperty("themeContext", "qrc:/gui/Theme.qml");
    }

    void save(const QImage& shot, const QSize& size, const QString& name) {
        const QString problem = qmtest::saveForReview(shot, size, name);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_MAIN(GalleryTest)
#include "gallery_test.moc"
