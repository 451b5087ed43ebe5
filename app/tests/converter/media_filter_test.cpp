// The title filter over the item list's model, checked by Qt's model tester.

#include "converter/viewmodel/media_filter.h"

#include <QAbstractItemModelTester>
#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QtTest>

#include "base/notify_list.h"
#include "base/notify_list_model.h"
#include "converter/viewmodel/media_item.h"

using ViewModel::MediaFilter;
using ViewModel::MediaItem;

// Slots run in declaration order on the same list and filter, so each test starts from the phrase
// and rows left by the one before.
class MediaFilterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_output.open());
        // The tester is attached after the source model is set, so every append below, and every
        // later phrase change, already runs through its consistency checks.
        m_model = std::make_unique<Base::NotifyListModel>(&m_list, QStringList{"title"});
        m_filter.setSourceModel(m_model.get());
        m_tester = std::make_unique<QAbstractItemModelTester>(&m_filter,
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        // With these five titles "hol" matches three, a single blank matches two, and "clip"
        // matches only "Holiday Clip".
        for (const char* title : {"Holiday Clip", "holiday", "Hol", "two words", "Other"})
            m_list.append(item(title));
        // A row that is not a media item.
        m_list.append(QSharedPointer<QObject>::create());
    }

    // Expected titles stay in source order, and the bare QObject row is absent even for an empty
    // phrase, because no expected list holds "<not an item>".
    void phrase_data() {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("empty: every item") << ""
                                           << QStringList{"Holiday Clip", "holiday", "Hol", "two words", "Other"};
        QTest::newRow("capitals find lower case") << "HOLIDAY" << QStringList{"Holiday Clip", "holiday"};
        QTest::newRow("a blank") << " " << QStringList{"Holiday Clip", "two words"};
        QTest::newRow("across words") << "day c" << QStringList{"Holiday Clip"};
        QTest::newRow("no wildcards") << "h*" << QStringList{};
        // The leading blank is kept, and "Other" starts its title, so nothing contains " other".
        QTest::newRow("no trimming") << " other" << QStringList{};
    }

    // The expected signal count depends on the previous row's phrase: the first row sets "" after
    // m_previous's initial "", so it expects no signal, while "HOLIDAY" after "" expects one.
    void phrase() {
        QFETCH(QString, phrase);
        QFETCH(QStringList, titles);
        QSignalSpy changed(&m_filter, &MediaFilter::filterPhraseChanged);
        m_filter.setFilterPhrase(phrase);
        QCOMPARE(changed.count(), m_filter.filterPhrase() == m_previous ? 0 : 1);
        m_previous = phrase;
        QCOMPARE(shownTitles(), titles);
    }

    // Setting the same phrase a second time must emit neither the phrase signal nor any layout,
    // removal or reset signal that would make views rebuild.
    void repeatedPhraseIsSilent() {
        m_filter.setFilterPhrase("hol");
        QSignalSpy changed(&m_filter, &MediaFilter::filterPhraseChanged);
        QSignalSpy layout(&m_filter, &QAbstractItemModel::layoutChanged);
        QSignalSpy removed(&m_filter, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&m_filter, &QAbstractItemModel::modelReset);
        m_filter.setFilterPhrase("hol");
        QCOMPARE(changed.count() + layout.count() + removed.count() + reset.count(), 0);
    }

    // The phrase left by the earlier slot is replaced with "clip", so only the prepended item
    // should reach the filter; the count of 8 is the 6 rows from initTestCase plus both new ones,
    // the hidden one included.
    void newItemsFollowThePhrase() {
        m_filter.setFilterPhrase("clip");
        QSignalSpy inserted(&m_filter, &QAbstractItemModel::rowsInserted);
        m_list.prepend(item("another CLIP"));
        m_list.append(item("hidden"));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(shownTitles(), (QStringList{"another CLIP", "Holiday Clip"}));
        QCOMPARE(m_list.count(), 8);
    }

private:
    // Builds an item with no image provider and no lessor and gives it its title through
    // restore(); QTemporaryFile has a file name only after open(), which is why initTestCase opens
    // m_output before any item is made.
    QSharedPointer<QObject> item(const QString& title) {
        auto item = QSharedPointer<MediaItem>::create(QSharedPointer<Base::Qml::ImageProvider>(),
                                                      QSharedPointer<Base::ObjectLessor>());
        QDomDocument document;
        QDomElement element = document.createElement("Item");
        element.setAttribute("title", title);
        element.setAttribute("outputPath", m_output.fileName());
        item->restore(document, element);
        return item;
    }

    // Each row is read through ObjectRole, and rows that are not a MediaItem appear as "<not an
    // item>", so a non-item row that leaks through fails the comparison.
    QStringList shownTitles() const {
        QStringList titles;
        for (int row = 0; row < m_filter.rowCount(); ++row) {
            auto* object = m_filter.index(row, 0).data(Base::NotifyListModel::ObjectRole).value<QObject*>();
            auto* mediaItem = qobject_cast<MediaItem*>(object);
            titles << (mediaItem ? mediaItem->title() : QString("<not an item>"));
        }
        return titles;
    }

    // Members are destroyed in reverse order: the tester goes before the filter, and the filter
    // goes before the model and the list it reads.
    QTemporaryFile m_output;
    Base::NotifyList m_list;
    std::unique_ptr<Base::NotifyListModel> m_model;
    MediaFilter m_filter;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    QString m_previous;
};

QTEST_MAIN(MediaFilterTest)
#include "media_filter_test.moc"
