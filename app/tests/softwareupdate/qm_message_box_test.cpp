/*
 * Tests QmMessageBox::showMessage by way of the opened hook, which receives the shown QMessageBox
 * and drives it from inside the modal wait. The hook presses a button, sends Escape, calls done(),
 * or deletes the owning window. The tests check the button list, that the first button is the
 * default, the returned answer, the box's title, text, icon and width, and that a screenshot is
 * saved. cleanup clears the hook after every test function, so no test's hook runs in the next
 * one.
 */
#include "softwareupdate/qm_message_box.h"

#include <QtTest>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "support/patience.h"
#include "update_dialogs.h"

using SoftwareUpdate::QmMessageBox;

class QmMessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    // An empty std::function clears the hook.
    void cleanup() { QmMessageBox::setOpenedHook({}); }

    // The answer is the position of the pressed button; Escape presses the
    // last one; a box closed without a button answers -1.
    void answers_data() {
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<QString>("answer");  // a button's text, "escape" or "done"
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("result");

        const QStringList ok{"OK"};
        const QStringList site{"View Site", "Close"};
        // An empty buttonText gives a single OK button, which answers 0.
        QTest::newRow("OK") << "" << "OK" << ok << 0;
        QTest::newRow("escape with OK") << "" << "escape" << ok << 0;
        QTest::newRow("View Site") << "View Site" << "View Site" << site << 0;
        QTest::newRow("Close") << "View Site" << "Close" << site << 1;
        QTest::newRow("escape with two") << "View Site" << "escape" << site << 1;
        // done(0) closes the box without pressing any button, so the answer is -1 even though the
        // result code is 0.
        QTest::newRow("no button") << "View Site" << "done" << site << -1;
    }

    void answers() {
        QFETCH(QString, buttonText);
        QFETCH(QString, answer);

        QStringList buttons;
        QString defaultButton;
        // The hook runs while showMessage is still blocked, so the captured locals are alive when
        // it runs. It records the buttons in their order and the text of the default button.
        QmMessageBox::setOpenedHook([&](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (answer == "escape") {
                QTest::keyClick(box, Qt::Key_Escape);
            } else if (answer == "done") {
                box->done(0);
            } else {
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == answer)
                        button->click();
            }
        });
        const int result = QmMessageBox::showMessage("Title", "Text", buttonText);
        // For "View Site" the box lists "View Site" and then "Close"; for an empty text it lists
        // "OK" alone.
        QTEST(buttons, "buttons");
        // buttons.value(0) gives a null QString if the box had no buttons, which then matches a
        // missing default button.
        QCOMPARE(defaultButton, buttons.value(0));
        QTEST(result, "result");
    }

    // The box belongs to the active window; when that goes while the box
    // waits, the box goes with it and nothing was answered.
    void ownerDestroyed() {
        // Plain new, because the hook deletes the window while the box is open.
        auto* window = new QWidget;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window, qmtest::kPatienceMs));
        // The window is made active so that showMessage takes it as the box's parent.
        QApplication::setActiveWindow(window);
        QVERIFY(QApplication::activeWindow() == window);
        bool ownedByWindow = false;
        QmMessageBox::setOpenedHook([&](QMessageBox* box) {
            // Ownership is read before the delete, because deleting the parent also destroys the
            // box.
            ownedByWindow = box->parentWidget() == window;
            delete window;
        });
        QCOMPARE(QmMessageBox::showMessage("Title", "Text", "View Site"), -1);
        QVERIFY(ownedByWindow);
    }

    // Title, text, icon and width, and a picture for review:
    // <build>/screenshots/message_box_failure.png.
    void looks() {
        QString windowTitle, text, informative;
        bool icon = false;
        bool saved = false;
        int width = 0;
        QmMessageBox::setOpenedHook([&](QMessageBox* box) {
            windowTitle = box->windowTitle();
            text = box->text();
            informative = box->informativeText();
            icon = !box->iconPixmap().isNull();
            width = box->width();
            saved = qmtest::saveScreenshot(*box, "message_box_failure");
            // The last button is "Close"; clicking it ends the modal loop so showMessage returns.
            box->buttons().last()->click();
        });
        const QString failure =
            "Please download and install it manually from our site or contact us via support@example.org.\n\nerror 1, "
            "code 404";
        QmMessageBox::showMessage("Can't automatically update application!", failure, "View Site");
        QCOMPARE(windowTitle, QString("Software Update"));
        QCOMPARE(text, QString("Can't automatically update application!"));
        QCOMPARE(informative, failure);
        QVERIFY(icon);
        QVERIFY(saved);
        // The actual width is printed if the check fails.
        QVERIFY2(width >= 320, qPrintable(QString::number(width)));

        QmMessageBox::setOpenedHook([&](QMessageBox* box) {
            width = box->width();
            box->buttons().last()->click();
        });
        // An empty text and an empty button text must still give a box at least 320 wide.
        QmMessageBox::showMessage("Hi", "", "");
        QVERIFY2(width >= 320, qPrintable(QString::number(width)));
    }
};

QTEST_MAIN(QmMessageBoxTest)
#include "qm_message_box_test.moc"
