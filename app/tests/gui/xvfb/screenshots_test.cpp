// Shows a main window, a modal dialog and a three-button message box on a real
// X server and saves what the screen shows of each in <build>/screenshots, for
// a person to review. Run by ctest under xvfb-run; elsewhere it skips.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include "gui/dialog.h"
#include "on_modal.h"

using Mvvm::Qml::Dialog;

namespace {

const int kWait = 60000;

QQuickView* viewOf(const QString& source) {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        auto* view = qobject_cast<QQuickView*>(window);
        if (view && view->isVisible() && view->source() == QUrl(source))
            return view;
    }
    return nullptr;
}

// Without a window manager there is no frame: the window's own rectangle is
// what the screen shows of it.
QImage grabFromScreen(QWindow* window) {
    const QRect area = window->geometry();
    return window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// A view's next frame is on the server once it has been swapped: the grab,
// on the same X connection, comes after it.
QImage grabView(QQuickView* view) {
    if (!QTest::qWaitForWindowExposed(view, kWait))
        return {};
    QSignalSpy swapped(view, &QQuickWindow::frameSwapped);
    view->update();
    if (!swapped.wait(kWait))
        return {};
    return grabFromScreen(view);
}

// A widget's repaint() paints and flushes before it returns.
QImage grabWidget(QWidget* widget) {
    if (!QTest::qWaitForWindowExposed(widget, kWait))
        return {};
    widget->repaint();
    return grabFromScreen(widget->windowHandle());
}

int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

}  // namespace

class ScreenshotsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X server (ctest runs this under xvfb-run)");
        QStandardPaths::setTestModeEnabled(true);
        QGuiApplication::setQuitOnLastWindowClosed(false);
        m_folder = QCoreApplication::applicationDirPath() + "/../screenshots";
        QVERIFY(QDir().mkpath(m_folder));
    }

    // Without quitting on the last window, a closed main window is only
    // hidden, as a dock application's would be.
    void cleanupTestCase() { delete m_main; }

    void mainWindow() {
        Dialog host;
        host.showDialog("qrc:/views/MainView.qml", QVariant(), Dialog::MainWindow);
        m_main = viewOf("qrc:/views/MainView.qml");
        QVERIFY(m_main);
        // Its minimum width of 700 is a hint to the window manager, and Xvfb
        // has none: the window keeps the root object's size.
        QCOMPARE(m_main->size(), QSize(640, 480));
        save(grabView(m_main), m_main->size(), "main_window.png");
    }

    void modalDialog() {
        Dialog host;
        QObject viewModel;
        viewModel.setObjectName("Replace the selected clip?");
        QImage shot;
        QSize size;
        QTimer::singleShot(0, this, [&] {
            QQuickView* view = viewOf("qrc:/views/Modal.qml");
            if (!view)
                return;
            shot = grabView(view);
            size = view->size();
            QObject* root = view->rootObject();
            root->setProperty("dialogResult", 3);
            QMetaObject::invokeMethod(root, "dialogCloseRequested");
        });
        QCOMPARE(host.showDialog("qrc:/views/Modal.qml", &viewModel, Dialog::ApplicationModalDialog), 3);
        QCOMPARE(size, QSize(320, 160));
        save(shot, size, "modal_dialog.png");
    }

    void threeButtonMessageBox() {
        const QVariantList buttons{QVariantMap{{"text", "Save"}, {"role", int(Dialog::AcceptButton)}},
                                   QVariantMap{{"text", "Cancel"}, {"role", int(Dialog::RejectButton)}},
                                   QVariantMap{{"text", "Don't Save"}, {"role", int(Dialog::DestructiveButton)}}};
        QImage shot;
        QSize size;
        QStringList texts;
        onModal([&](QWidget* modal) {
            shot = grabWidget(modal);
            size = modal->size();
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                if (button->isVisible())
                    texts << button->text();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        Dialog host;
        QCOMPARE(host.showMessageDialog("Save the changes?", Dialog::WarningIcon, QString(), buttons, 0, 1,
                                        "Your changes will be lost otherwise."),
                 1);
        texts.sort();
        QCOMPARE(texts, QStringList({"Cancel", "Don't Save", "Save"}));
        save(shot, size, "message_box.png");
    }

private:
    // A picture of the whole window with more than a background and a text
    // colour: nothing blank, black or cut off goes to review unnoticed.
    void save(const QImage& shot, const QSize& size, const QString& name) {
        QVERIFY2(!shot.isNull(), "the window was never painted");
        QCOMPARE(shot.size(), size);
        QVERIFY2(colourCount(shot) > 8, qPrintable(name + " is nearly empty"));
        QVERIFY(shot.save(m_folder + "/" + name));
        qInfo("saved %s", qPrintable(QDir::cleanPath(m_folder + "/" + name)));
    }

    QString m_folder;
    QPointer<QQuickView> m_main;
};

QTEST_MAIN(ScreenshotsTest)
#include "screenshots_test.moc"
