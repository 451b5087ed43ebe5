// Items removed while they convert: their jobs are cancelled without blocking,
// and once the jobs have ended nothing is left at their output paths.

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QtTest>

#include "converter/viewmodel/media_item.h"
#include "converter/viewmodel/settings.h"
#include "converter_fixtures.h"
#include "gui/image_provider.h"

using ViewModel::MediaItem;
using ViewModel::Settings;

class ItemRemovalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qmtest::fillNarrowCache();
    }

    void removedWhileConverting() {
        const int count = 50;
        // Long enough that no transcode ends before its item is removed.
        const QString input = m_home.file("long.m4a");
        QVERIFY(qmtest::makeMedia(input, qmtest::toneSource(30) + QStringList{"-c:a", "aac", "-b:a", "32k"}));
        const QString folder = m_home.file("out");
        auto settings = qmtest::outputSettings(folder, Settings::MP3Format, Settings::LowQuality);
        auto thumbnails = QSharedPointer<Base::Qml::ImageProvider>::create(Qt::KeepAspectRatio);

        QList<QSharedPointer<MediaItem>> items;
        QStringList outputs;
        int removedConverting = 0;
        for (int i = 0; i < count; ++i) {
            auto item =
                QSharedPointer<MediaItem>::create(input, settings, thumbnails, QSharedPointer<Base::ObjectLessor>());
            MediaItem* raw = item.data();
            // Removed on the next turn of the event loop: never inside its own signal.
            connect(raw, &MediaItem::stateChanged, this, [&, raw] {
                if (raw->state() != MediaItem::ConvertState)
                    return;
                outputs << raw->outputPath();
                QTimer::singleShot(0, this, [&, raw] {
                    for (int n = 0; n < items.size(); ++n) {
                        if (items[n].data() == raw) {
                            removedConverting += raw->state() == MediaItem::ConvertState;
                            items.removeAt(n);
                            return;
                        }
                    }
                });
            });
            items << item;
        }
        QTRY_VERIFY_WITH_TIMEOUT(items.isEmpty(), 60000);
        QCOMPARE(removedConverting, count);
        QCOMPARE(outputs.size(), count);
        QVERIFY(MediaItem::waitForAbandonedConversions(60000));
        for (const QString& output : outputs)
            QVERIFY2(!QFileInfo::exists(output), qPrintable(output));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    }

private:
    qmtest::PrivateHome m_home;
};

QTEST_MAIN(ItemRemovalTest)
#include "item_removal_test.moc"
