#pragma once
// Pictures of real windows on an X server without a window manager, for the
// screenshot tests: what the screen shows, waited for frame by frame, and
// saved for review once it is plausibly whole.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickView>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

namespace qmtest {

const int kCaptureWait = 60000;

// The visible hosted view showing `source`.
inline QQuickView* visibleViewOf(const QString& source) {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* view = qobject_cast<QQuickView*>(window);
        if (view && view->isVisible() && view->source() == QUrl(source))
            return view;
    }
    return nullptr;
}

// Without a window manager there is no frame: the rectangle is what the
// screen shows.
inline QImage grabScreen(QScreen* screen, const QRect& area) {
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// A window's next frame is on the server once it has been swapped: a grab on
// the same X connection comes after it.
inline bool waitForFrame(QQuickWindow* window) {
    if (!QTest::qWaitForWindowExposed(window, kCaptureWait))
        return false;
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    return swapped.wait(kCaptureWait);
}

inline QImage grabView(QQuickWindow* window) {
    return waitForFrame(window) ? grabScreen(window->screen(), window->geometry()) : QImage();
}

inline int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// <build>/screenshots, made when missing; empty when it cannot be.
inline QString screenshotsFolder() {
    // Programs that run from a tree of their own still save beside the others.
    QString folder = qEnvironmentVariable("QM_SCREENSHOTS_DIR");
    if (folder.isEmpty())
        folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../screenshots");
    return QDir().mkpath(folder) ? folder : QString();
}

// Saves a picture of the whole window with more than a background and a text
// colour: nothing blank, black or cut off goes to review unnoticed. Use
// through QVERIFY2(saveForReview(...), ...) so that a failure stops the test.
inline QString saveForReview(const QImage& shot, const QSize& size, const QString& name) {
    if (shot.isNull())
        return name + ": the window was never painted";
    if (shot.size() != size)
        return name + ": the picture is not the window's size";
    if (colourCount(shot) <= 8)
        return name + " is nearly empty";
    const QString path = screenshotsFolder() + "/" + name;
    if (!shot.save(path))
        return "cannot write " + path;
    qInfo("saved %s", qPrintable(path));
    return QString();
}

}  // namespace qmtest
