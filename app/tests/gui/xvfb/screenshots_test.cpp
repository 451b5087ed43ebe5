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
#include "xvfb/screen_capture.h"

using Mvvm::Qml::Dialog;

namespace {

using qmtest::grabScreen;
using qmtest::grabView;
using qmtest::visibleViewOf;

const int kWait = qmtest::kCaptureWait;

// A widget's repaint() paints and flushes before it returns.
QImage grabWidget(QWidget* widget) {
    if (!QTest::qWaitForWindowExposed(widget, kWait))
        return {};
    widget->repaint();
    return grabScreen(widget->windowHandle()->screen(), widget->windowHandle()->geometry());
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
        QVERIFY(!qmtest::screenshotsFolder().isEmpty());
    }

    // Without quitting on the last window, a closed main window is only
    // hidden, as a dock application's would be.
    void cleanupTestCase() { delete m_main; }

    void mainWindow() {
        Dialog host;
        host.showDialog("qrc:/views/MainView.qml", QVariant(), Dialog::MainWindow);
        m_main = visibleViewOf("qrc:/views/MainView.qml");
        QVERIFY(m_main);
        // The root object asks for 640 pixels; the minimum width of 700 holds
        // even where no window manager enforces it, as on Xvfb.
        QCOMPARE(m_main->size(), QSize(700, 480));
        save(grabView(m_main), m_main->size(), "main_window.png");
    }

    void modalDialog() {
        Dialog host;
        QObject viewModel;
        viewModel.setObjectName("Replace the selected clip?");
        QImage shot;
        QSize size;
        QTimer::singleShot(0, this, [&] {
            QQuickView* view = visibleViewOf("qrc:/views/Modal.qml");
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
    void save(const QImage& shot, const QSize& size, const QString& name) {
        const QString problem = qmtest::saveForReview(shot, size, name);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    QPointer<QQuickView> m_main;
};

QTEST_MAIN(ScreenshotsTest)
#include "screenshots_test.moc"
