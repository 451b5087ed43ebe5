/*
 * Tests the pure geometry helpers of Gui::Window with data rows: whether a frame must move to the
 * primary screen, whether it is mostly visible, and how a requested size fits a free area. Each
 * helper gets its screens or area as arguments, so these rows need no real display. The last tests
 * use real widgets and check where centerInDesktop and centerInActiveWindow put them, and whether
 * they move them at all.
 */
#include "gui/window.h"

#include <optional>

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QtTest>

// Data columns of these types need a registered metatype, or QTest::addColumn fails to compile.
Q_DECLARE_METATYPE(std::optional<QPoint>)
Q_DECLARE_METATYPE(QMargins)

namespace {

// Its fixed size hint of 81 × 41 lets a test tell a position computed from the hint apart from one
// computed from the widget's own size.
class HintedWidget : public QWidget {
public:
    QSize sizeHint() const override { return QSize(81, 41); }
};

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    // A primary screen of 1920×1080 at the origin and a secondary one to its right.
    void desktopPosition_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<bool>("force");
        QTest::addColumn<std::optional<QPoint>>("expected");

        // An empty optional is the expected answer when the frame should not move.
        const std::optional<QPoint> stays;
        QTest::newRow("on the primary screen") << QRect(100, 100, 640, 480) << false << stays;
        // Forcing centres even a visible frame on the primary screen: (1920 − 640) / 2 = 640 and
        // (1080 − 480) / 2 = 300.
        QTest::newRow("on the primary screen, forced") << QRect(100, 100, 640, 480) << true
                                                       << std::optional<QPoint>(QPoint(640, 300));
        QTest::newRow("on the secondary screen") << QRect(2000, 200, 640, 480) << false << stays;
        QTest::newRow("on the secondary screen, forced")
            << QRect(2000, 200, 640, 480) << true << std::optional<QPoint>(QPoint(640, 300));
        // The frame exactly fills the secondary screen, so it counts as on it.
        QTest::newRow("edges touching the screen's") << QRect(1920, 0, 1280, 1024) << false << stays;
        QTest::newRow("straddling both screens") << QRect(1800, 100, 640, 480) << false
                                                 << std::optional<QPoint>(QPoint(640, 300));
        // The odd size makes the halving visible: (1920 − 641) / 2 = 639.5 becomes 639.
        QTest::newRow("partly off every screen") << QRect(-10, 50, 641, 481) << false
                                                 << std::optional<QPoint>(QPoint(639, 299));
        // (1920 − 2001) / 2 = −40.5 becomes −40 and (1080 − 1101) / 2 = −10.5 becomes −10, not −41
        // and −11.
        QTest::newRow("larger than the primary screen rounds towards zero")
            << QRect(0, 0, 2001, 1101) << false << std::optional<QPoint>(QPoint(-40, -10));
    }

    void desktopPosition() {
        QFETCH(QRect, frame);
        QFETCH(bool, force);
        QFETCH(std::optional<QPoint>, expected);

        const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        QCOMPARE(Gui::Window::desktopPosition(frame, screens, QSize(1920, 1080), force), expected);
    }

    // More than half of the area on one screen counts.
    void mostlyVisible_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<bool>("visible");

        QTest::newRow("wholly on the primary screen") << QRect(100, 100, 640, 480) << true;
        QTest::newRow("on the secondary screen") << QRect(2000, 200, 640, 480) << true;
        QTest::newRow("three quarters on the primary screen") << QRect(-160, 0, 640, 480) << true;
        // Exactly half, 320 of 640 columns, is not more than half, so it fails.
        QTest::newRow("half on the primary screen") << QRect(-320, 0, 640, 480) << false;
        // The primary screen holds 320 × 180 and the secondary 320 × 124 of the 640 × 480 frame,
        // so neither holds more than half.
        QTest::newRow("a third on each screen, the rest below")
            << QRect(1600, 900, 640, 480) << false;
        QTest::newRow("right of every screen") << QRect(3300, 0, 640, 480) << false;
        QTest::newRow("below the secondary screen") << QRect(2000, 1100, 640, 480) << false;
        // A frame with no area is never visible.
        QTest::newRow("empty") << QRect(100, 100, 0, 0) << false;
    }

    void mostlyVisible() {
        QFETCH(QRect, frame);
        const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        QTEST(Gui::Window::mostlyVisible(frame, screens), "visible");
    }

    // A 1366×768 screen whose panel takes the top 32 pixels, a window that
    // asks for 700×750 with a minimum of 700×620.
    void fitInto_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("expected");

        const QSize minimum(700, 620);
        // The width is centred as (1366 − 700) / 2 = 333, and the height is cut to the area's 736.
        QTest::newRow("too tall: as tall as the free area") << QSize(700, 750) << QMargins() << minimum
                                                            << QRect(333, 32, 700, 736);
        // The frame's top of 29 and bottom of 1 come off the free height: 736 − 30 = 706. The
        // client starts at 32 + 29 = 61.
        QTest::newRow("within a frame with a title") << QSize(700, 750) << QMargins(1, 29, 1, 1) << minimum
                                                     << QRect(333, 61, 700, 706);
        // 32 + (736 − 640) / 2 = 80.
        QTest::newRow("small enough: centred in the free area") << QSize(700, 640) << QMargins() << minimum
                                                                << QRect(333, 80, 700, 640);
        // The width is cut to the screen and the height is centred: 32 + (736 − 700) / 2 = 50.
        QTest::newRow("wider than the screen") << QSize(1600, 700) << QMargins() << minimum
                                               << QRect(0, 50, 1366, 700);
        // A minimum above the free area wins; the title stays on the screen.
        QTest::newRow("minimum above the free area") << QSize(700, 750) << QMargins() << QSize(700, 800)
                                                     << QRect(333, 32, 700, 800);
    }

    void fitInto() {
        QFETCH(QSize, size);
        QFETCH(QMargins, frame);
        QFETCH(QSize, minimum);
        // This is the free area below the 32-pixel panel.
        const QRect area(0, 32, 1366, 736);
        QTEST(Gui::Window::fitInto(size, frame, minimum, area), "expected");
    }

    void centerInDesktopMovesAWidgetOffScreen() {
        const QSize primary = QGuiApplication::primaryScreen()->size();
        QWidget widget;
        // The widget is placed beyond the right edge of the primary screen, so no screen shows it
        // and it must be centred.
        widget.setGeometry(primary.width() + 500, 40, 101, 51);
        Gui::Window::centerInDesktop(&widget, false);
        QCOMPARE(widget.pos(), QPoint((primary.width() - 101) / 2, (primary.height() - 51) / 2));

        // A widget already on the screen stays where it is when centring is not forced.
        widget.move(10, 20);
        Gui::Window::centerInDesktop(&widget, false);
        QCOMPARE(widget.pos(), QPoint(10, 20));
    }

    void centerInActiveWindowWithoutWindows() {
        QWidget widget;
        widget.move(7, 9);
        // With no window to centre over, the call reports false and leaves the widget in place.
        QVERIFY(!Gui::Window::centerInActiveWindow(&widget, false));
        QCOMPARE(widget.pos(), QPoint(7, 9));
    }

    // The hidden main window's frame is (100, 100) to (499, 399): its centre
    // (299, 249). The size hint is 81 × 41, halved to 40 × 20.
    void centerInActiveWindowOverAHiddenMainWindow() {
        QMainWindow mainWindow;
        mainWindow.setGeometry(100, 100, 400, 300);
        HintedWidget widget;
        widget.resize(200, 100);
        // With true, the offset comes from the size hint, not from the 200 × 100 size.
        QVERIFY(Gui::Window::centerInActiveWindow(&widget, true));
        QCOMPARE(widget.pos(), QPoint(299 - 40, 249 - 20));

        // Qt reports a never-shown widget's frame one pixel smaller than its size.
        const QSize frame = widget.frameSize();
        // With false, the offset comes from the widget's frame size instead.
        QVERIFY(Gui::Window::centerInActiveWindow(&widget, false));
        QCOMPARE(widget.pos(), QPoint(299 - frame.width() / 2, 249 - frame.height() / 2));
    }

    // Whichever of active, focus or first visible window it finds, it is this one.
    void centerInActiveWindowOverAShownWindow() {
        QWidget window;
        window.setGeometry(40, 60, 300, 200);
        window.show();
        // The window must be exposed before its frameGeometry describes the shown window.
        QVERIFY(QTest::qWaitForWindowExposed(&window, 60000));
        HintedWidget widget;
        QVERIFY(Gui::Window::centerInActiveWindow(&widget, true));
        const QRect frame = window.frameGeometry();
        // QRect's right() and bottom() are inclusive, so the midpoint is the sum halved.
        QCOMPARE(widget.pos(), QPoint((frame.left() + frame.right()) / 2 - 40, (frame.top() + frame.bottom()) / 2 - 20));
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
