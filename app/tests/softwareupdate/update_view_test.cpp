/*
 * Checks the update dialog built from a Patch and the running version: its window and label texts,
 * the button wording for automatic and manual updates, the release notes with an optional
 * system-requirement banner, the banner colour picked from the palette, and the dialog's fixed
 * size, signals, Escape handling and tab order. Each case builds a view through makePatch and
 * reaches its children by object name through part(). bannerColor finds the banner by scanning the
 * notes document for the first table with a background. The screenshots cases save pictures
 * through saveScreenshot for review.
 */
#include "softwareupdate/update_view.h"

#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTextTable>

#include "softwareupdate/detail/release_notes_document.h"
#include "support/patience.h"
#include "update_dialogs.h"

using SoftwareUpdate::Patch;
using SoftwareUpdate::UpdateView;

namespace {

// The separator the view is expected to place after each description; releaseNotes builds its
// expected text with the same string.
const QString gap = "<table width=100% height=12><tr><td></td></tr></table>";

// Every patch gets the same download link, which the buttons cases expect to see reported on
// install.
Patch makePatch(const QString& version, const QStringList& descriptions, const QString& minimumSystemVersion = {},
                bool manual = false) {
    Patch patch;
    patch.version = version;
    patch.descriptions = descriptions;
    patch.minimumSystemVersion = minimumSystemVersion;
    patch.manual = manual;
    patch.link = "https://example.org/download";
    patch.url = "http://127.0.0.1:1/update.zip";
    return patch;
}

// Looks a child up by object name and returns null when none matches; callers use the result
// directly, so renaming a child breaks these tests.
template <class T>
T* part(const UpdateView& view, const char* name) {
    return view.findChild<T*>(QString::fromLatin1(name));
}

// The background of the banner's band, the first coloured table of the notes.
QColor bannerColor(const UpdateView& view) {
    // Walks the blocks in order and asks a cursor at each one for its enclosing table; the first
    // table with a background brush is the banner. An invalid QColor means there is no banner.
    QTextDocument* document = part<QTextEdit>(view, "releaseNotes")->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextTable* table = QTextCursor(block).currentTable();
        if (table && table->format().hasProperty(QTextFormat::BackgroundBrush))
            return table->format().background().color();
    }
    return {};
}

}  // namespace

// Every case builds its own UpdateView on the stack, so no dialog outlives its case.
class UpdateViewTest : public QObject {
    Q_OBJECT

private slots:
    // The dialog is laid out for the desktop's usual font size; the offscreen
    // platform's default of 12 points would widen the automatic-update box
    // beyond the text column.
    void initTestCase() { QApplication::setFont(QFont("DejaVu Sans", 10)); }

    void texts_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("appVersion");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("action");

        // The versions in the text are the shortened forms shown in each row.
        const QString description = "Audrel %1 is now available\u2014you have %2. Would you like to download it now?";
        QTest::newRow("patch numbers") << "3.0.2.950" << "3.0.1.936" << false
                                       << description.arg("3.0.2", "3.0.1") << "Install Update";
        QTest::newRow("zero patch number") << "3.1.0.100" << "3.0.1.936" << false << description.arg("3.1", "3.0.1")
                                           << "Install Update";
        // A manual patch changes the action button to downloading rather than installing.
        QTest::newRow("manual") << "4.0" << "3.0.1" << true << description.arg("4.0", "3.0.1") << "Download Update";
    }

    void texts() {
        QFETCH(QString, version);
        QFETCH(QString, appVersion);
        QFETCH(bool, manual);

        // The constructor without a platform argument.
        UpdateView view("Audrel", appVersion, makePatch(version, {"notes"}, {}, manual), nullptr);
        QCOMPARE(view.windowTitle(), QString("Software Update"));
        QCOMPARE(part<QLabel>(view, "titleLabel")->text(), QString("A new version of Audrel is available!"));
        QTEST(part<QLabel>(view, "descriptionLabel")->text(), "description");
        QTEST(part<QPushButton>(view, "actionButton")->text(), "action");
        // The action button is the default, so Enter triggers it.
        QVERIFY(part<QPushButton>(view, "actionButton")->isDefault());
        QCOMPARE(part<QTextEdit>(view, "releaseNotes")->toPlainText().trimmed(), QString("notes"));
    }

    // The notes are the descriptions in feed order, each followed by a gap;
    // the banner, when there is one, comes first.
    void releaseNotes_data() {
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QString>("minimumSystemVersion");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("banner");

        const QStringList three{"<p>first</p>", "<ul><li>second</li></ul>", "<p>third</p>"};
        // No minimum system version means no banner.
        QTest::newRow("no banner") << three << "" << "linux-64" << "";
        QTest::newRow("no notes") << QStringList() << "" << "linux-64" << "";
        QTest::newRow("linux") << three << "11" << "linux-64" << "Requires Linux 11 or higher";
        QTest::newRow("mac") << three << "10.15" << "mac-64" << "Requires macOS 10.15 or higher";
        // An unknown platform name is used in the banner as it is.
        QTest::newRow("other system") << three << "7" << "haiku" << "Requires haiku 7 or higher";
        // An empty platform name falls back to a generic wording.
        QTest::newRow("no system word") << three << "7" << "" << "Requires system version 7 or higher";
        // The feed's text is shown as written: no placeholder filled, no markup run.
        QTest::newRow("placeholders and markup") << three << "%3 <b>%4</b>" << "linux-64"
                                                 << "Requires Linux %3 <b>%4</b> or higher";
    }

    void releaseNotes() {
        QFETCH(QStringList, descriptions);
        QFETCH(QString, minimumSystemVersion);
        QFETCH(QString, platform);
        QFETCH(QString, banner);

        // The constructor taking a platform name, which chooses the banner's wording.
        UpdateView view("Audrel", "3.0.1", makePatch("3.1", descriptions, minimumSystemVersion), platform, nullptr);
        auto* notes = part<QTextEdit>(view, "releaseNotes");

        QTextDocument expected;
        // Building the expected text from the same HTML gives the plain text the notes should end
        // with; whatever comes before it is the banner.
        expected.setHtml(descriptions.join(gap) + (descriptions.isEmpty() ? "" : gap));
        const QString text = notes->toPlainText();
        QVERIFY2(text.endsWith(expected.toPlainText()), qPrintable(text));
        // simplified() collapses the banner's surrounding whitespace. In the "linux" row the
        // remainder is "Requires Linux 11 or higher".
        QCOMPARE(text.left(text.size() - expected.toPlainText().size()).simplified(), banner);
        QCOMPARE(notes->document()->documentMargin(), 0.0);
        // The banner's coloured table is expected exactly when a banner text is.
        QCOMPARE(bannerColor(view).isValid(), !banner.isEmpty());
    }

    // Lightness below 100 counts as a dark appearance.
    void bannerColors_data() {
        // The Window colour's HSL lightness, from 0 to 255, picks the banner colour.
        QTest::addColumn<int>("lightness");
        QTest::addColumn<QColor>("banner");
        QTest::newRow("black") << 0 << QColor("#00040E");
        // 99 is the lightest value still treated as dark.
        QTest::newRow("99") << 99 << QColor("#00040E");
        QTest::newRow("100") << 100 << QColor("#fffbf1");
        QTest::newRow("white") << 255 << QColor("#fffbf1");
    }

    void bannerColors() {
        QFETCH(int, lightness);
        const QPalette original = QApplication::palette();
        QPalette palette = original;
        // Only the lightness changes; hue 200 and saturation 40 are fixed.
        palette.setColor(QPalette::Window, QColor::fromHsl(200, 40, lightness));
        QApplication::setPalette(palette);
        UpdateView view("Audrel", "3.0.1", makePatch("3.1", {"notes"}, "11"), nullptr);
        // The colour is fixed when the view is built, so the palette is restored before QTEST,
        // which returns early on failure and would otherwise leave the altered palette for later
        // cases.
        QApplication::setPalette(original);
        QTEST(bannerColor(view), "banner");
    }

    // Nothing the notes name is read: not a file, not a resource of the application.
    void notesLoadNothing() {
        QTemporaryDir folder;
        const QString image = folder.filePath("picture.png");
        // A real image is written, so a null resource below cannot be explained by a missing file.
        QImage(8, 8, QImage::Format_RGB32).save(image);
        const QUrl file = QUrl::fromLocalFile(image);
        const QUrl resource("qrc:/image/application-logo.png");
        const QString notes = QString("<p style=\"background-image: url(%1)\"><img src=\"%1\"><img src=\"%2\"></p>")
                                  .arg(file.toString(), resource.toString());

        UpdateView view("Audrel", "3.0.1", makePatch("3.1", {notes}), nullptr);
        view.show();
        // Showing the view and waiting for exposure lets layout and painting run, which is when
        // the document would ask for resources.
        QVERIFY(QTest::qWaitForWindowExposed(&view, qmtest::kPatienceMs));
        QTextDocument* document = part<QTextEdit>(view, "releaseNotes")->document();
        // The notes must use ReleaseNotesDocument, whose resource lookup the two checks below
        // exercise.
        QVERIFY(qobject_cast<SoftwareUpdate::detail::ReleaseNotesDocument*>(document));
        QVERIFY(QFile::exists(image));
        QVERIFY(document->resource(QTextDocument::ImageResource, file).isNull());
        QVERIFY(document->resource(QTextDocument::ImageResource, resource).isNull());
    }

    void oversizedNotesAreCut() {
        // "word " repeated 204800 times is 1024000 characters.
        const QString huge = QString("word ").repeated(200 * 1024);
        UpdateView view("Audrel", "3.0.1", makePatch("3.1", {huge, "<p>after</p>"}), nullptr);
        const QString text = part<QTextEdit>(view, "releaseNotes")->toPlainText();
        const int cap = SoftwareUpdate::detail::ReleaseNotesDocument::maximumLength;
        // Only the first maximumLength characters survive, trimmed, and the second description is
        // dropped entirely.
        QCOMPARE(text, huge.left(cap).trimmed());
    }

    // 620 pixels wide whatever the notes, not resizable; the notes area grows
    // with its contents from 160 to 300 pixels.
    void geometry_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("notesHeight");
        // Empty notes leave the notes area at its 160-pixel minimum.
        QTest::newRow("no notes") << 0 << 160;
        // Eighty paragraphs are more than 300 pixels tall, so the area stops at its maximum.
        QTest::newRow("notes of one screen") << 80 << 300;
    }

    void geometry() {
        QFETCH(int, lines);
        QStringList paragraphs;
        for (int i = 0; i < lines; ++i)
            paragraphs << QString("<p>Change number %1</p>").arg(i);
        UpdateView view("Audrel", "3.0.1", makePatch("3.1", {paragraphs.join("")}), nullptr);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, qmtest::kPatienceMs));
        QCOMPARE(view.width(), 620);
        // Equal minimum and maximum sizes make the dialog impossible to resize.
        QCOMPARE(view.minimumSize(), view.maximumSize());
        QTEST(part<QTextEdit>(view, "releaseNotes")->height(), "notesHeight");
        // The resize request is ignored, so the width stays 620.
        view.resize(800, 700);
        QCOMPARE(view.width(), 620);
    }

    void buttons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("reported");
        QTest::newRow("skip") << "skipButton" << false << "skip";
        QTest::newRow("later") << "laterButton" << false << "later";
        // The install signal carries the manual flag and the patch's link.
        QTest::newRow("install") << "actionButton" << false << "install false https://example.org/download";
        QTest::newRow("download") << "actionButton" << true << "install true https://example.org/download";
    }

    void buttons() {
        QFETCH(QString, button);
        QFETCH(bool, manual);
        // No descriptions are needed, since only the buttons are exercised.
        UpdateView view("Audrel", "3.0.1", makePatch("3.1", {}, {}, manual), nullptr);
        QStringList reported;
        connect(&view, &UpdateView::skipSelected, [&] { reported << "skip"; });
        connect(&view, &UpdateView::laterSelected, [&] { reported << "later"; });
        connect(&view, &UpdateView::installSelected, [&](bool isManual, const QString& url) {
            reported << QString("install %1 %2").arg(isManual ? "true" : "false", url);
        });
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, qmtest::kPatienceMs));
        QTest::mouseClick(view.findChild<QPushButton*>(button), Qt::LeftButton);
        // Joining with ';' would make any extra signal from the click show up in the comparison.
        QTEST(reported.join(';'), "reported");
    }

    // Escape only hides the dialog: no answer is reported.
    void escapeHides() {
        UpdateView view("Audrel", "3.0.1", makePatch("3.1", {"notes"}), nullptr);
        // Spies on all three answers, so any answer Escape might send is counted.
        QSignalSpy skip(&view, &UpdateView::skipSelected);
        QSignalSpy later(&view, &UpdateView::laterSelected);
        QSignalSpy install(&view, &UpdateView::installSelected);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, qmtest::kPatienceMs));
        QTest::keyClick(&view, Qt::Key_Escape);
        QVERIFY(!view.isVisible());
        // Hidden, and none of the three answer signals was emitted.
        QCOMPARE(skip.count() + later.count() + install.count(), 0);
    }

    void tabOrder() {
        UpdateView view("Audrel", "3.0.1", makePatch("3.1", {"notes"}), nullptr);
        // The walk starts at the notes, so the first three tab stops after them are collected.
        QWidget* focus = part<QTextEdit>(view, "releaseNotes");
        QStringList order;
        // For each stop the chain is followed past widgets that take no tab focus or are not
        // visible within the dialog; isVisibleTo works without showing the dialog.
        for (int i = 0; i < 3; ++i) {
            do
                focus = focus->nextInFocusChain();
            while (!(focus->focusPolicy() & Qt::TabFocus) || !focus->isVisibleTo(&view));
            order << focus->objectName();
        }
        // Skip, Later and the action button follow the notes in that order.
        QCOMPARE(order, (QStringList{"skipButton", "laterButton", "actionButton"}));
    }

    // Pictures for review: <build>/screenshots/update_view_*.png.
    void screenshots_data() {
        QTest::addColumn<QString>("minimumSystemVersion");
        QTest::addColumn<bool>("manual");
        // Each data tag doubles as the screenshot file name.
        QTest::newRow("update_view_banner") << "11" << false;
        QTest::newRow("update_view_manual") << "" << true;
    }

    void screenshots() {
        QFETCH(QString, minimumSystemVersion);
        QFETCH(bool, manual);
        const QStringList notes{
            "<h3>Audrel 3.2</h3><ul><li>Faster conversion of long recordings</li><li>New presets for podcasts</li></ul>",
            "<h3>Audrel 3.1.5</h3><p>Fixes a crash when a file name holds <b>emoji</b>.</p>"};
        // Four-part versions, so the pictures show the shortened versions the dialog displays.
        UpdateView view("Audrel", "3.0.1.936", makePatch("3.2.0.1000", notes, minimumSystemVersion, manual),
                        "linux-64", nullptr);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, qmtest::kPatienceMs));
        // Fails if the screenshot folder cannot be made or the picture cannot be saved.
        QVERIFY(qmtest::saveScreenshot(view, QTest::currentDataTag()));
    }
};

// A full QApplication, because the dialog is a widget.
QTEST_MAIN(UpdateViewTest)
#include "update_view_test.moc"
