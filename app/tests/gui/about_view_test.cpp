/*
 * Shows the about view through the Mvvm::Qml::Dialog host and inspects its window while the modal
 * call is still open. A 5 ms timer polls for the visible view, because showDialog returns only
 * once the view has closed. Once the view is exposed, the timer records the title, the width,
 * whether the window can be resized and the width of the rights item, then presses Escape to end
 * the call. A namespace-scope MetaTypeInit object is built before main runs.
 */
#include <QApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtMath>
#include <QtTest>

#include "gui/about.h"
#include "gui/dialog.h"
#include "gui/qml/meta_type_init.h"
#include "xvfb/screen_capture.h"

using Mvvm::Qml::Dialog;
using qmtest::visibleViewOf;

namespace {

const Gui::Qml::MetaTypeInit registration;
const char kAboutView[] = "qrc:/gui/qml/quillmark/gui/About.qml";

}  // namespace

class AboutViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCoreApplication::setApplicationName("Audrel");
        QCoreApplication::setApplicationVersion("3.1.4");
        QCoreApplication::setOrganizationName("Quillmark Labs");
        Dialog::addImportPath("qrc:/base/qml");
        Dialog::addImportPath("qrc:/gui/qml");
    }

    // Shown by the window host with the about data as its view model: titled
    // after the application, 120 pixels wider than its rights line, closed by
    // Escape.
    void showsTheAboutDataAndClosesOnEscape() {
        QString title;
        int width = 0;
        qreal rightsWidth = 0;
        bool resizable = true;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QQuickView* view = visibleViewOf(kAboutView);
            // Returns and waits for the next tick until the view both exists and is exposed, so
            // that its geometry is final.
            if (!view || !QTest::qWaitForWindowExposed(view))
                return;
            // Stopped first, so the key press below cannot be sent again on later ticks while the
            // view closes.
            poll.stop();
            title = view->title();
            width = view->width();
            // Equal minimum and maximum sizes mean the window cannot be resized.
            resizable = view->minimumSize() != view->maximumSize();
            if (auto* rights = view->rootObject()->findChild<QQuickItem*>("rights"))
                rightsWidth = rights->width();
            QTest::keyClick(view, Qt::Key_Escape);
        });
        poll.start(5);
        Dialog host;
        const QVariant about = QVariant::fromValue(Gui::About(QString()));
        // Returns only after Escape has closed the view; the poll timer fires during this call, so
        // events are processed inside it.
        host.showDialog(kAboutView, about, Dialog::ApplicationModalDialog);
        QCOMPARE(title, QStringLiteral("About Audrel"));
        QVERIFY(rightsWidth > 0);
        // qCeil rounds a fractional rights width up: for a width of 251.3 pixels the expected
        // window width is 252 + 120 = 372.
        QCOMPARE(width, qCeil(rightsWidth) + 120);
        QVERIFY(!resizable);
        QVERIFY(!visibleViewOf(kAboutView));
    }
};

QTEST_MAIN(AboutViewTest)
#include "about_view_test.moc"
