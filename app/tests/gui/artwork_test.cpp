// The pictures the views name: each at its size and, double-sized, as "@2x";
// the spinners animate. Draws a sheet of them all, both sizes, into
// <build>/screenshots/image-sheet.png for review.
#include <algorithm>

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QtTest>

#include "support/test_environment.h"

namespace {

// One table entry: a file under :/image/ and the side in pixels its 1x image must have; the "@2x"
// file must be exactly twice that on each side.
struct Picture {
    const char* name;
    int size;  // side of the 1x picture
};

// Drives both the size test rows and the sheet, so each entry here adds a size check and a sheet
// cell and needs both its 1x and "@2x" file in the resources.
const Picture kPictures[] = {
    {"spinner.gif", 28},         {"white-spinner.gif", 28},
    {"tick.png", 16},            {"locked.png", 16},
    {"checkbox.png", 20},        {"checkbox-checked.png", 20},
    {"arrow-up.png", 20},        {"arrow-down.png", 20},
    {"arrow-right.png", 20},     {"normal-left-arrow.png", 20},
    {"normal-right-arrow.png", 20}, {"calendar.png", 20},
    {"search.png", 16},          {"cross.png", 16},
    {"checkmark-small.png", 12}, {"dialog_info_icon.png", 32},
    {"dialog_warning_icon.png", 32}, {"dialog_error_icon.png", 32},
    {"dialog_question_icon.png", 32}, {"dialog_success_icon.png", 32},
    {"logo.png", 128},           {"application-logo.png", 128},
    {"notification-done.png", 20}, {"notification-error.png", 20},
    {"notification-info.png", 20}, {"notification-web.png", 20},
    {"bin.png", 20},             {"folder.png", 20},
    {"download-minimal.png", 20}, {"restart.png", 20},
    {"exclamation.png", 16},     {"play.png", 24},
    {"pause.png", 24},           {"previous.png", 24},
    {"next.png", 24},            {"plus.png", 16},
    {"list-search.png", 20},     {"settings.png", 20},
    {"details-content-placeholder.png", 128},
};

QString doubled(const QString& name) {
    const int dot = name.lastIndexOf('.');
    return name.left(dot) + "@2x" + name.mid(dot);
}

}  // namespace

class ArtworkTest : public QObject {
    Q_OBJECT

private slots:
    // Nothing else here uses the GUI library: name its resources so the linker keeps it.
    void initTestCase() { Q_INIT_RESOURCE(artwork); }

    void eachSize_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        for (const Picture& picture : kPictures)
            QTest::newRow(picture.name) << QString(picture.name) << picture.size;
    }

    void eachSize() {
        QFETCH(QString, name);
        QFETCH(int, size);
        // A file missing from the resources loads as a null image of size 0 by 0, so it fails the
        // size comparison below.
        const QImage single(":/image/" + name);
        const QImage twice(":/image/" + doubled(name));
        QCOMPARE(single.size(), QSize(size, size));
        QCOMPARE(twice.size(), QSize(2 * size, 2 * size));
        // Drawn on a transparent ground, never an opaque square.
        QVERIFY(single.hasAlphaChannel());
        // The top-left pixel must be fully transparent; pictures whose name starts with "checkbox"
        // are let off this corner check.
        QCOMPARE(qAlpha(single.pixel(0, 0)) == 0 || name.startsWith("checkbox"), true);
    }

    void spinnersAnimate_data() {
        QTest::addColumn<QString>("path");
        // Both sizes of both spinners are named here, since the size test loads each only as a
        // still image.
        for (const char* name : {"spinner.gif", "spinner@2x.gif", "white-spinner.gif", "white-spinner@2x.gif"})
            QTest::newRow(name) << QString(":/image/") + name;
    }

    void spinnersAnimate() {
        QFETCH(QString, path);
        QImageReader reader(path);
        QVERIFY(reader.supportsAnimation());
        QCOMPARE(reader.loopCount(), -1);  // forever
        QList<QImage> frames;
        // Reads until the reader returns a null image, which ends the animation or marks a read
        // error.
        for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
            frames << frame;
        // Twelve frames at either size; frames 0 and 3 must differ in content but not in size, so
        // the spinner turns without changing dimensions.
        QCOMPARE(frames.size(), 12);
        QVERIFY(frames[0] != frames[3]);
        QCOMPARE(frames[0].size(), frames[3].size());
    }

    void sheet() {
        const int columns = 4;
        const int cellWidth = 420;  // room for a 128 px picture and its double
        const int count = int(std::size(kPictures));
        int height = 0;
        // Row heights are summed first because the image size is fixed before painting; this loop
        // and the painting loop must split rows of four the same way. The 39 pictures give ten
        // rows; the first has two 28 px spinners, so 2 * 28 + 40 = 96 px.
        for (int row = 0; row * columns < count; ++row) {
            int tallest = 0;
            for (int i = row * columns; i < std::min(count, (row + 1) * columns); ++i)
                tallest = std::max(tallest, kPictures[i].size);
            height += 2 * tallest + 40;
        }
        QImage sheet(columns * cellWidth, height, QImage::Format_ARGB32);
        sheet.fill(QColor("#f3f3f3"));
        QPainter painter(&sheet);
        int top = 0;
        for (int row = 0; row * columns < count; ++row) {
            int tallest = 0;
            for (int i = row * columns; i < std::min(count, (row + 1) * columns); ++i) {
                const QString name = kPictures[i].name;
                // i % columns picks the column; top is the running sum of earlier row heights.
                const QPoint origin((i % columns) * cellWidth, top);
                painter.setPen(Qt::black);
                painter.drawText(QRect(origin, QSize(cellWidth, 18)), Qt::AlignCenter, name);
                QImage single(":/image/" + name);
                QImage twice(":/image/" + doubled(name));
                // Pixel for pixel: "@2x" files load with a device pixel ratio of 2.
                twice.setDevicePixelRatio(1);
                // The white spinner on a dark ground, where it is used.
                const QColor ground = name.startsWith("white") ? QColor("#6b4aa0") : QColor(Qt::white);
                // Pictures sit 24 px down, under the 18 px label; a 128 px picture and its 256 px
                // double end at 16 + 128 + 256 = 400, inside the 420 px cell.
                const QRect singleRect(origin + QPoint(8, 24), single.size());
                const QRect twiceRect(origin + QPoint(16 + single.width(), 24), twice.size());
                painter.fillRect(singleRect, ground);
                painter.fillRect(twiceRect, ground);
                painter.drawImage(singleRect.topLeft(), single);
                painter.drawImage(twiceRect.topLeft(), twice);
                tallest = std::max(tallest, kPictures[i].size);
            }
            top += 2 * tallest + 40;
        }
        // Painting ends before saving, so no active painter still holds the image.
        painter.end();
        const QString folder = qmtest::pathFromEnvironment("QM_SCREENSHOTS_DIR");
        // mkpath also succeeds when the folder exists, so each run overwrites the sheet.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(sheet.save(folder + "/image-sheet.png"));
    }
};

QTEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
