#include "gui/qml/box_shadow.h"

#include <QPainter>
#include <QtTest>

using Gui::Qml::BoxShadow;

namespace {

// The shadow of a panel of this size, drawn as the window would.
QImage drawn(BoxShadow& shadow, int width, int height) {
    shadow.setSize(QSizeF(width, height));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    shadow.paint(&painter);
    return image;
}

int alphaAt(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y));
}

}  // namespace

class BoxShadowTest : public QObject {
    Q_OBJECT

private slots:
    // Across each straight edge the shadow rises from nothing at the item's
    // border to the colour's alpha a blur inside the shape, half of it at the
    // shape's edge, the same all along the edge; the corners stay rounded.
    void fadesAcrossTheEdgesOfAPanelOfAnySize() {
        const int blur = 8;
        for (const QSize size : {QSize(400, 120), QSize(61, 300)}) {
            BoxShadow shadow;
            shadow.setRadius(4);
            shadow.setBlur(blur);
            shadow.setColor(QColor(0, 0, 0, 200));
            const QImage image = drawn(shadow, size.width(), size.height());
            const int midX = size.width() / 2, midY = size.height() / 2;
            QCOMPARE(alphaAt(image, midX, midY), 200);
            QCOMPARE(alphaAt(image, 0, midY), 0);
            // The two pixels either side of the shape's edge.
            const int atEdge = (alphaAt(image, blur - 1, midY) + alphaAt(image, blur, midY)) / 2;
            QVERIFY2(qAbs(atEdge - 100) <= 4, qPrintable(QString::number(atEdge)));
            for (int x = 1; x <= 2 * blur; ++x)
                QVERIFY(alphaAt(image, x, midY) >= alphaAt(image, x - 1, midY));
            // The profile is the same at a third and at the middle of each edge.
            for (int depth = 0; depth <= 2 * blur; ++depth) {
                QCOMPARE(alphaAt(image, depth, size.height() / 3), alphaAt(image, depth, midY));
                QCOMPARE(alphaAt(image, size.width() / 3, size.height() - 1 - depth),
                         alphaAt(image, midX, size.height() - 1 - depth));
            }
            QCOMPARE(alphaAt(image, 0, 0), 0);
            QVERIFY(alphaAt(image, blur + 1, blur + 1) < alphaAt(image, blur + 1, midY));
        }
    }

    // A panel smaller than two corners still gets its shadow; the colour's
    // own alpha is the most it reaches; out-of-range settings are clamped.
    void smallPanelsColoursAndBounds() {
        BoxShadow shadow;
        shadow.setRadius(10);
        shadow.setBlur(12);
        shadow.setColor(QColor(255, 0, 0, 40));
        const QImage small = drawn(shadow, 20, 20);
        QVERIFY(alphaAt(small, 10, 10) > 0);
        QVERIFY(alphaAt(small, 10, 10) <= 40);
        const QImage large = drawn(shadow, 200, 200);
        QCOMPARE(large.pixel(100, 100), qPremultiply(qRgba(255, 0, 0, 40)));

        QSignalSpy changed(&shadow, &BoxShadow::blurChanged);
        shadow.setBlur(100000);
        QCOMPARE(shadow.blur(), 64);
        shadow.setBlur(64);
        shadow.setBlur(-3);
        QCOMPARE(shadow.blur(), 0);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(BoxShadow::ninePatch(1e9, 1 << 30, Qt::black).width(), 2 * (2 * 64 + 256) + 1);
    }
};

QTEST_MAIN(BoxShadowTest)
#include "box_shadow_test.moc"
