// Eight items of the same title converting at once into one folder: each gets
// its own output name and a valid file.

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include "converter/viewmodel/media_item.h"
#include "converter/viewmodel/settings.h"
#include "converter_fixtures.h"
#include "gui/image_provider.h"

using ViewModel::MediaItem;
using ViewModel::Settings;

class ConcurrentItemsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qmtest::fillNarrowCache();
    }

    void sameTitleAtOnce() {
        const QString input = m_home.file("clip.mp4");
        QVERIFY(qmtest::makeMedia(input, qmtest::videoSource(2) + qmtest::toneSource(2) +
                                             QStringList{"-c:v", "mpeg4", "-c:a", "aac", "-shortest"}));
        const QString folder = m_home.file("out");
        auto settings = qmtest::outputSettings(folder, Settings::MP3Format, Settings::LowQuality);
        auto thumbnails = QSharedPointer<Base::Qml::ImageProvider>::create(Qt::KeepAspectRatio);

        QList<QSharedPointer<MediaItem>> items;
        // All eight items share the input, the settings and the thumbnail provider, so they all
        // claim the same output name at once.
        for (int i = 0; i < 8; ++i)
            items << QSharedPointer<MediaItem>::create(input, settings, thumbnails, QSharedPointer<Base::ObjectLessor>());
        for (const auto& item : items)
            QVERIFY(qmtest::waitForItem(*item, [&] { return qmtest::isSettled(*item); }));

        QStringList expected{"clip.mp3"};
        // One item gets clip.mp3 and the other seven get clip (2).mp3 through clip (8).mp3.
        for (int n = 2; n <= 8; ++n)
            expected << QString("clip (%1).mp3").arg(n);
        QStringList names;
        for (const auto& item : items) {
            QCOMPARE(item->state(), MediaItem::DoneState);
            names << QFileInfo(item->outputPath()).fileName();
            // The low-quality MP3 setting is expected to come out at 128000 bit/s.
            QCOMPARE(qmtest::probe(item->outputPath(), "stream=codec_name,bit_rate"),
                     QString("codec_name=mp3\nbit_rate=128000"));
        }
        // Which item gets which number depends on timing, so both lists are sorted before they are
        // compared.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
        // Exactly eight files, so no extra file was left in the output folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 8);
    }

private:
    qmtest::PrivateHome m_home;
};

QTEST_MAIN(ConcurrentItemsTest)
#include "concurrent_items_test.moc"
