/*
 * Checks the picture cache behind QML image URLs and its forwarding provider: storing, serving,
 * removing and trimming pictures by last use, scaling on request, and reporting the stored size.
 * The cache test drives one provider from short scripts and, after each step, counts how many ids
 * from a fixed list are stored. The serving tests compare the pixmap returned and the size written
 * back for each aspect mode and requested size. A last test loads a QML Image through two engines
 * in turn, each with its own forwarding provider over one shared cache.
 */
#include "gui/image_provider.h"

#include <algorithm>
#include <memory>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include "gui/proxy_image_provider.h"

using Base::Qml::ImageProvider;
using Base::Qml::ProxyImageProvider;

namespace {

// Any size works for the cache tests; the serving tests rely on this width and height to check
// scaling and the reported size.
QPixmap picture(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::darkCyan);
    return pixmap;
}

// Only ids from the candidate list are checked, in that list's order, so the remaining ids come
// out as "a c d e" whatever order they were stored in; "x" is among them so that serving an
// unknown id would show if it stored anything.
QStringList storedIds(ImageProvider& provider, const QStringList& candidates) {
    QStringList ids;
    for (const QString& id : candidates) {
        if (provider.containsPixmap(id))
            ids << id;
    }
    return ids;
}

}  // namespace

class ImageProviderTest : public QObject {
    Q_OBJECT

private slots:
    // A script of operations, space separated: "+id" stores a picture, "?id"
    // serves it, "-id" removes it, "L<n>" sets the limit. After every step the
    // number of stored pictures is recorded.
    void cache_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QList<int>>("sizes");

        // Six stores give 6; serving a makes it the latest use, so lowering the limit to 4 drops b
        // and c, the two least recently used, and leaves a d e f.
        QTest::newRow("limit 4 over six pictures drops the two least recently used")
            << "+a +b +c +d +e +f ?a L4" << "a d e f" << QList<int>{1, 2, 3, 4, 5, 6, 6, 4};
        // With limit 4 the count climbs to 5, drops to 4 on the sixth store, then cycles 5, 6, 4:
        // trimming waits for a few stores rather than running on each one, yet the count never
        // passes 6.
        QTest::newRow("interval 2: never above 6 between calls")
            << "L4 +a +b +c +d +e +f +g +h +i +j +k +l" << "i j k l"
            << QList<int>{0, 1, 2, 3, 4, 5, 4, 5, 6, 4, 5, 6, 4};
        // The limit set after three stores does not restart the count of stores: the seventh store
        // trims 6 down to 4, while the sixth leaves 6.
        QTest::newRow("setting the limit keeps the count of updates")
            << "+a +b +c L4 +d +e +f +g" << "d e f g" << QList<int>{1, 2, 3, 3, 4, 5, 6, 4};
        // Limit 1 lets the count reach 2 and trims back to 1 on the second and fourth stores.
        QTest::newRow("limit 1 trims on every second update")
            << "L1 +a +b +c +d +e" << "d e" << QList<int>{0, 1, 1, 2, 1, 2};
        // Setting a limit equal to the current one leaves 5 stored, while a new limit, as in the
        // first row, trims at once.
        QTest::newRow("the same limit again does not trim")
            << "L4 +a +b +c +d +e L4" << "a b c d e" << QList<int>{0, 1, 2, 3, 4, 5, 5};
        // Zero and negative limits both mean no trimming.
        QTest::newRow("no limit keeps everything")
            << "+a +b +c +d +e +f L0 L-1" << "a b c d e f" << QList<int>{1, 2, 3, 4, 5, 6, 6, 6};
        // Storing a again moves it to the latest use without adding an entry, so b is the one
        // dropped.
        QTest::newRow("storing under an existing id refreshes its last use")
            << "+a +b +c +d +e +a L4" << "a c d e" << QList<int>{1, 2, 3, 4, 5, 5, 4};
        QTest::newRow("serving an unknown id changes nothing")
            << "+a +b +c ?x L2" << "b c" << QList<int>{1, 2, 3, 3, 2};
        // Removing b leaves a and c in their order; after a is served, limit 1 keeps only a.
        QTest::newRow("removed pictures leave the order of the rest")
            << "+a +b +c -b ?a L1" << "a" << QList<int>{1, 2, 3, 2, 2, 1};
    }

    void cache() {
        QFETCH(QString, script);
        QFETCH(QString, remaining);
        QFETCH(QList<int>, sizes);

        const QStringList ids{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "x"};
        // The aspect mode only matters when a size is requested; every request here passes an
        // empty size.
        ImageProvider provider(Qt::IgnoreAspectRatio);
        QList<int> seen;
        for (const QString& step : script.split(' ')) {
            const QString argument = step.mid(1);
            switch (step.at(0).toLatin1()) {
            case '+': provider.updatePixmap(argument, picture(4, 4)); break;
            // A null size pointer is accepted; only the effect on last use is tested.
            case '?': provider.requestPixmap(argument, nullptr, QSize()); break;
            case '-': provider.removePixmap(argument); break;
            case 'L': provider.setCacheLimit(argument.toInt()); break;
            default: QFAIL(qPrintable("bad step " + step));
            }
            // Recorded after every step, limit changes included, so each list of sizes has one
            // entry per step.
            seen << storedIds(provider, ids).size();
        }
        QCOMPARE(storedIds(provider, ids).join(' '), remaining);
        QCOMPARE(seen, sizes);
    }

    void replaceServesTheNewPicture() {
        ImageProvider provider(Qt::IgnoreAspectRatio);
        provider.updatePixmap("a", picture(4, 4));
        provider.updatePixmap("a", picture(8, 2));
        QCOMPARE(provider.requestPixmap("a", nullptr, QSize()).size(), QSize(8, 2));
    }

    void serving_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("aspectMode");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("served");
        QTest::addColumn<QSize>("reported");

        const QSize stored(320, 180);
        QTest::newRow("scaled ignoring the aspect ratio")
            << "p" << int(Qt::IgnoreAspectRatio) << QSize(160, 160) << QSize(160, 160) << stored;
        // 320x180 fitted into 160x160 keeping the ratio scales by one half to 160x90.
        QTest::newRow("scaled keeping the aspect ratio")
            << "p" << int(Qt::KeepAspectRatio) << QSize(160, 160) << QSize(160, 90) << stored;
        QTest::newRow("no requested size") << "p" << int(Qt::IgnoreAspectRatio) << QSize() << stored << stored;
        // A requested size with a zero or negative side is treated like no request: the stored
        // picture comes back unscaled.
        QTest::newRow("zero width leaves it unscaled")
            << "p" << int(Qt::IgnoreAspectRatio) << QSize(0, 50) << stored << stored;
        QTest::newRow("negative height leaves it unscaled")
            << "p" << int(Qt::IgnoreAspectRatio) << QSize(50, -1) << stored << stored;
        // An unknown id gives a null pixmap and writes 0x0 as the reported size.
        QTest::newRow("unknown id gives a null picture")
            << "q" << int(Qt::IgnoreAspectRatio) << QSize(160, 160) << QSize(0, 0) << QSize(0, 0);
    }

    void serving() {
        QFETCH(QString, id);
        QFETCH(int, aspectMode);
        QFETCH(QSize, requested);
        QFETCH(QSize, served);
        QFETCH(QSize, reported);

        ImageProvider provider(static_cast<Qt::AspectRatioMode>(aspectMode));
        provider.updatePixmap("p", picture(320, 180));
        // Starts at -5x-5 so the comparison proves the provider wrote the size, also for an
        // unknown id.
        QSize size(-5, -5);
        const QPixmap pixmap = provider.requestPixmap(id, &size, requested);
        QCOMPARE(QSize(pixmap.width(), pixmap.height()), served);
        QCOMPARE(size, reported);
        QCOMPARE(pixmap.isNull(), served.isEmpty());
        // A second request without a size pointer must give the same result.
        QCOMPARE(provider.requestPixmap(id, nullptr, requested).size(), pixmap.size());
    }

    void proxyForwards() {
        ImageProvider provider(Qt::IgnoreAspectRatio);
        provider.updatePixmap("p", picture(320, 180));
        ProxyImageProvider proxy(&provider);
        // The forwarding provider reports the pixmap type with no flags, scales as asked and
        // reports the size of the stored picture, 320x180.
        QCOMPARE(proxy.imageType(), QQuickImageProvider::Pixmap);
        QCOMPARE(proxy.flags(), QQmlImageProviderBase::Flags());
        QSize size;
        QCOMPARE(proxy.requestPixmap("p", &size, QSize(160, 160)).size(), QSize(160, 160));
        QCOMPARE(size, QSize(320, 180));
        QVERIFY(proxy.requestPixmap("q", &size, QSize()).isNull());
    }

    // Each engine owns and deletes its forwarding provider; the pictures' owner
    // keeps the provider, which the next engine still reads.
    void qmlImageThroughEnginesOwnedProxies() {
        ImageProvider provider(Qt::IgnoreAspectRatio);
        provider.updatePixmap("thumb-1", picture(320, 180));
        // Two rounds: if the first engine's teardown deleted the shared cache, the second round's
        // load could not succeed.
        for (int round = 0; round < 2; ++round) {
            QQmlEngine engine;
            // The engine takes ownership of the forwarding provider and deletes it when the engine
            // is destroyed at the end of the round; the cache itself stays with the test.
            engine.addImageProvider("thumbnailProvider", new ProxyImageProvider(&provider));
            QQmlComponent component(&engine);
            component.setData("import QtQuick 2.15\n"
                              "Image { source: \"image://thumbnailProvider/thumb-1\" }\n",
                              QUrl());
            std::unique_ptr<QObject> image(component.create());
            QVERIFY2(image, qPrintable(component.errorString()));
            QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1, 60000);  // Image.Ready
            // With no size set on the Image, sourceSize is the size the provider reported, the
            // stored 320x180.
            QCOMPARE(image->property("sourceSize").toSize(), QSize(320, 180));
        }
        QVERIFY(provider.containsPixmap("thumb-1"));
    }
};

QTEST_MAIN(ImageProviderTest)
#include "image_provider_test.moc"
