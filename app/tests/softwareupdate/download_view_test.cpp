/*
 * Drives a DownloadView through its states with stored Step lambdas and checks each result against
 * a one-line summary that shown() builds from the view's named child widgets. Further tests check
 * the window's flags and its fixed width, and check that Escape, a close request and a click on
 * cancel all emit cancelSelected. The install button's click emits installSelected, and each state
 * can be saved as a screenshot.
 */
#include "softwareupdate/download_view.h"

#include <functional>

#include <QtTest>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "support/patience.h"
#include "update_dialogs.h"

using SoftwareUpdate::DownloadView;

namespace {

using Step = std::function<void(DownloadView&)>;

// Looks the child up by object name. The result is null when no child has that name, and every
// caller dereferences it, so the names used here must match the view's own.
template <class T>
T* part(const DownloadView& view, const char* name) {
    return view.findChild<T*>(QString::fromLatin1(name));
}

// What the dialog shows: title, bar, size line ("-" when hidden), and the two
// buttons as "cancel"/"cancel(disabled)" and "install" when visible.
QString shown(const DownloadView& view) {
    QStringList parts{part<QLabel>(view, "titleLabel")->text(),
                      QString::number(part<QProgressBar>(view, "progressBar")->value())};
    auto* size = part<QLabel>(view, "progressLabel");
    // isVisibleTo(&view) judges visibility relative to the view, so it also works in states(),
    // where the view is never shown.
    parts << (size->isVisibleTo(&view) ? size->text() : "-");
    auto* cancel = part<QPushButton>(view, "cancelButton");
    if (cancel->isVisibleTo(&view))
        parts << (cancel->isEnabled() ? "cancel" : "cancel(disabled)");
    // Only the install button's presence is recorded, not whether it is enabled.
    if (part<QPushButton>(view, "actionButton")->isVisibleTo(&view))
        parts << "install";
    return parts.join(" | ");
}

}  // namespace

// Registering Step lets a std::function be a QTest data column.
Q_DECLARE_METATYPE(Step)

class DownloadViewTest : public QObject {
    Q_OBJECT

private slots:
    // A fixed English locale makes the size text predictable, such as "." for decimals and "," as
    // the thousands separator in "1,250 MB".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void states_data() {
        QTest::addColumn<bool>("cancelable");
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("shown");

        QTest::newRow("checking") << true << Step([](DownloadView& v) { v.processCheckStarted(); })
                                  << "Checking for update... | 100 | - | cancel";
        // A total of 0 counts as an unknown size: the bar stays at 0 and the size line is hidden.
        QTest::newRow("download starts") << true << Step([](DownloadView& v) { v.processDownloadProgress(0, 0); })
                                         << "Downloading update... | 0 | - | cancel";
        // A negative total is treated the same way as 0.
        QTest::newRow("size unknown") << true
                                      << Step([](DownloadView& v) { v.processDownloadProgress(5000000, -1); })
                                      << "Downloading update... | 0 | - | cancel";
        // 9200000 of 18400000 bytes is 50 percent. Sizes are shown in megabytes of 1,000,000 bytes
        // with one decimal.
        QTest::newRow("half way") << true
                                  << Step([](DownloadView& v) { v.processDownloadProgress(9200000, 18400000); })
                                  << "Downloading update... | 50 | 9.2 MB of 18.4 MB | cancel";
        // 2000000 / 18400000 is about 10.87 percent, shown as 10, so the percentage is truncated.
        // Whole megabytes drop the decimal ("2 MB").
        QTest::newRow("truncated percentage")
            << true << Step([](DownloadView& v) { v.processDownloadProgress(2000000, 18400000); })
            << "Downloading update... | 10 | 2 MB of 18.4 MB | cancel";
        // The unit stops at megabytes.
        QTest::newRow("gigabytes") << true
                                   << Step([](DownloadView& v) { v.processDownloadProgress(1250000000, 2500000000); })
                                   << "Downloading update... | 50 | 1,250 MB of 2,500 MB | cancel";
        // A later report with an unknown total resets the bar and hides the size line again.
        QTest::newRow("size then unknown") << true << Step([](DownloadView& v) {
            v.processDownloadProgress(9200000, 18400000);
            v.processDownloadProgress(0, 0);
        }) << "Downloading update... | 0 | - | cancel";
        // Completing the download changes nothing on screen.
        QTest::newRow("download completed keeps the last state") << true << Step([](DownloadView& v) {
            v.processDownloadProgress(18400000, 18400000);
            v.processDownloadCompleted();
        }) << "Downloading update... | 100 | 18.4 MB of 18.4 MB | cancel";
        // Extraction replaces the title, hides the size line and puts its percentage straight into
        // the bar.
        QTest::newRow("extracting") << true << Step([](DownloadView& v) {
            v.processDownloadProgress(9200000, 18400000);
            v.processExtractProgress(37);
        }) << "Extracting... | 37 | - | cancel";
        // In the ready state cancel is hidden and install is shown.
        QTest::newRow("ready") << true << Step([](DownloadView& v) { v.processExtractCompleted(); })
                               << "Ready to Install | 100 | - | install";
        // While installing, cancel stays visible but is disabled.
        QTest::newRow("installing") << true << Step([](DownloadView& v) { v.processInstallStarted(); })
                                    << "Installing... | 100 | - | cancel(disabled)";
        // A view built as not cancelable hides cancel while downloading: 1 MB of 4 MB gives 25.
        QTest::newRow("not cancelable") << false
                                        << Step([](DownloadView& v) { v.processDownloadProgress(1000000, 4000000); })
                                        << "Downloading update... | 25 | 1 MB of 4 MB";
        // The ready state looks the same whether or not the view is cancelable.
        QTest::newRow("not cancelable, ready") << false << Step([](DownloadView& v) { v.processExtractCompleted(); })
                                               << "Ready to Install | 100 | - | install";
    }

    void states() {
        QFETCH(bool, cancelable);
        QFETCH(Step, step);
        DownloadView view(cancelable, nullptr);
        step(view);
        QTEST(shown(view), "shown");
    }

    // The window has a title bar and nothing to close it with.
    void window() {
        DownloadView view(true, nullptr);
        QCOMPARE(view.windowTitle(), QString("Software Update"));
        const Qt::WindowFlags flags = view.windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        // Neither a close button nor a help button may be offered.
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint)));
        QVERIFY(part<QPushButton>(view, "actionButton")->isDefault());
        QCOMPARE(part<QProgressBar>(view, "progressBar")->isTextVisible(), false);
    }

    // 420 pixels wide, whatever its texts.
    void width_data() {
        QTest::addColumn<Step>("step");
        QTest::newRow("short") << Step([](DownloadView& v) { v.processExtractProgress(3); });
        QTest::newRow("long") << Step([](DownloadView& v) {
            // A huge size line and a 300-character title must not widen the dialog beyond 420.
            v.processDownloadProgress(999999999999, 999999999999);
            v.findChild<QLabel*>("titleLabel")->setText(QString(300, QLatin1Char('w')));
        });
    }

    void width() {
        QFETCH(Step, step);
        DownloadView view(true, nullptr);
        step(view);
        view.show();
        // The width is read only after the window is exposed, once its layout has been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&view, qmtest::kPatienceMs));
        QCOMPARE(view.width(), 420);
    }

    // Escape asks to cancel once per press until a button was clicked; showing
    // the dialog again lets it ask again. The dialog never closes itself.
    void escape() {
        DownloadView view(true, nullptr);
        view.processDownloadProgress(0, 0);
        QSignalSpy cancel(&view, &DownloadView::cancelSelected);
        QSignalSpy install(&view, &DownloadView::installSelected);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, qmtest::kPatienceMs));

        // Each Escape press emits cancelSelected, and the dialog stays visible after both.
        QTest::keyClick(&view, Qt::Key_Escape);
        QTest::keyClick(&view, Qt::Key_Escape);
        QCOMPARE(cancel.count(), 2);
        QVERIFY(view.isVisible());

        // A close request from the window system is answered the same way.
        QVERIFY(!view.close());
        QCOMPARE(cancel.count(), 3);
        QVERIFY(view.isVisible());

        // The button click is the fourth request; after it, Escape no longer emits.
        QTest::mouseClick(part<QPushButton>(view, "cancelButton"), Qt::LeftButton);
        QCOMPARE(cancel.count(), 4);
        QTest::keyClick(&view, Qt::Key_Escape);
        QCOMPARE(cancel.count(), 4);

        // Hiding and showing the dialog again re-arms Escape, so the count reaches 5.
        view.hide();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, qmtest::kPatienceMs));
        QTest::keyClick(&view, Qt::Key_Escape);
        QCOMPARE(cancel.count(), 5);
        // No cancel path ever emits installSelected.
        QCOMPARE(install.count(), 0);
    }

    // In the ready state Escape still asks to cancel, and the install button installs.
    void readyState() {
        DownloadView view(true, nullptr);
        view.processExtractCompleted();
        QSignalSpy cancel(&view, &DownloadView::cancelSelected);
        QSignalSpy install(&view, &DownloadView::installSelected);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, qmtest::kPatienceMs));
        QTest::keyClick(&view, Qt::Key_Escape);
        QCOMPARE(cancel.count(), 1);
        // Clicking install emits installSelected once and leaves the cancel count and visibility
        // unchanged.
        QTest::mouseClick(part<QPushButton>(view, "actionButton"), Qt::LeftButton);
        QCOMPARE(install.count(), 1);
        QCOMPARE(cancel.count(), 1);
        QVERIFY(view.isVisible());
    }

    // Pictures for review: <build>/screenshots/download_view_*.png.
    void screenshots_data() {
        QTest::addColumn<Step>("step");
        QTest::newRow("download_view_checking") << Step([](DownloadView& v) { v.processCheckStarted(); });
        QTest::newRow("download_view_downloading")
            << Step([](DownloadView& v) { v.processDownloadProgress(9200000, 18400000); });
        QTest::newRow("download_view_ready") << Step([](DownloadView& v) { v.processExtractCompleted(); });
        QTest::newRow("download_view_installing") << Step([](DownloadView& v) { v.processInstallStarted(); });
    }

    void screenshots() {
        QFETCH(Step, step);
        DownloadView view(true, nullptr);
        step(view);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, qmtest::kPatienceMs));
        // The data tag names the picture file.
        QVERIFY(qmtest::saveScreenshot(view, QTest::currentDataTag()));
    }
};

// A full QApplication is started because these tests build and show widgets.
QTEST_MAIN(DownloadViewTest)
#include "download_view_test.moc"
