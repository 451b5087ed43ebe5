// The player view model over finished rows X, Y and Z of the filtered item
// list, checked by Qt's model tester, playing through a private sound server
// with a null sink: its actions, play, next and previous with wrap-around,
// playback going on at the end of a row and wrapping at the end of the list,
// the rows it skips and a current item that is hidden, removed or destroyed.

#include "converter/viewmodel/player.h"

#include <memory>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "base/notify_list.h"
#include "base/notify_list_model.h"
#include "base/object_lessor.h"
#include "converter/viewmodel/media_filter.h"
#include "converter_fixtures.h"
#include "preview_fixtures.h"

using ViewModel::MediaFilter;
using ViewModel::MediaItem;
using ViewModel::Player;

namespace {

using qmtest::patience;
const QString rowNames = QStringLiteral("XYZ");

// The list, its model and filter, the view model and the rows X, Y and Z put
// in the states given as letters (see putInState).
class Rows {
public:
    Rows(const qmtest::PrivateHome& home, const QString& states) {
        m_model = std::make_unique<Base::NotifyListModel>(&m_list, QStringList{"title"});
        m_filter->setSourceModel(m_model.get());
        m_tester = std::make_unique<QAbstractItemModelTester>(m_filter.data(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        player = std::make_unique<Player>(m_filter);
        for (int i = 0; i < states.size(); ++i) {
            const QString name = rowNames.mid(i, 1);
            auto item = qmtest::restoredItem(home.file(name + ".mp3"), name, player->playerLessor());
            qmtest::putInState(*item, states.at(i));
            player->connectItem(item);
            items << item;
            m_list.append(item);
        }
        player->updateActions();
    }

    ~Rows() {
        m_list.clear();
        items.clear();
        player.reset();
    }

    QSharedPointer<MediaItem> item(QChar name) const { return items.value(rowNames.indexOf(name)); }

    void filter(const QString& phrase) { m_filter->setFilterPhrase(phrase); }
    void removeRow(int row) { m_list.remove(row); }

    // The letter of an item, "-" for none.
    static QString name(const MediaItem* item) { return item ? item->title() : QStringLiteral("-"); }

    // "play,next,previous", only those enabled.
    QString enabledActions() const {
        QStringList names;
        if (player->playAction()->isEnabled())
            names << "play";
        if (player->nextAction()->isEnabled())
            names << "next";
        if (player->previousAction()->isEnabled())
            names << "previous";
        return names.join(',');
    }

    QList<QSharedPointer<MediaItem>> items;
    std::unique_ptr<Player> player;

private:
    Base::NotifyList m_list;
    std::unique_ptr<Base::NotifyListModel> m_model;
    QSharedPointer<MediaFilter> m_filter = QSharedPointer<MediaFilter>::create();
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

}  // namespace

class PlayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        QVERIFY(qmtest::makeTones(m_home, {"X.mp3", "Y.mp3", "Z.mp3"}));
        QVERIFY(m_sound.start());
    }

    void emptyListDoesNothing() {
        Rows rows(m_home, "");
        QCOMPARE(rows.enabledActions(), QString());
        rows.player->play();
        rows.player->next();
        rows.player->previous();
        QVERIFY(!rows.player->currentItem());
        QCOMPARE(rows.player->player()->state(), Multimedia::Player::StopState);
    }

    // D done, C converting, P paused, F failed; the current row by its letter.
    void neighbours_data() {
        QTest::addColumn<QString>("states");
        QTest::addColumn<QChar>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("actions");
        QTest::newRow("no current item") << "DDD" << QChar('-') << "X" << "Z" << "play";
        QTest::newRow("current X") << "DDD" << QChar('X') << "Y" << "Z" << "play,next,previous";
        QTest::newRow("current Z wraps to X") << "DDD" << QChar('Z') << "X" << "Y" << "play,next,previous";
        QTest::newRow("converting row skipped") << "DCD" << QChar('X') << "Z" << "Z" << "play,next,previous";
        QTest::newRow("paused row skipped") << "DDP" << QChar('Y') << "X" << "X" << "play,next,previous";
        QTest::newRow("failed row skipped") << "FDD" << QChar('Z') << "Y" << "Y" << "play,next,previous";
        QTest::newRow("single playable row is its own neighbour")
            << "CDF" << QChar('Y') << "Y" << "Y" << "play,next,previous";
        QTest::newRow("nothing playable, no current item") << "CPF" << QChar('-') << "-" << "-" << "";
        QTest::newRow("nothing playable but the current item")
            << "PCF" << QChar('X') << "-" << "-" << "play";
    }

    void neighbours() {
        QFETCH(QString, states);
        QFETCH(QChar, current);
        QFETCH(QString, next);
        QFETCH(QString, previous);
        QFETCH(QString, actions);
        Rows rows(m_home, states);
        QSignalSpy changed(rows.player.get(), &Player::currentItemChanged);
        rows.player->setCurrentItem(rows.item(current));
        QCOMPARE(changed.count(), current == '-' ? 0 : 1);
        QCOMPARE(Rows::name(rows.player->currentItem()), QString(current));
        QCOMPARE(Rows::name(rows.player->nextMediaItem().data()), next);
        QCOMPARE(Rows::name(rows.player->previousMediaItem().data()), previous);
        QCOMPARE(rows.enabledActions(), actions);
    }

    void playNextAndPrevious() {
        Rows rows(m_home, "DDD");
        QSignalSpy changed(rows.player.get(), &Player::currentItemChanged);
        rows.player->playAction()->trigger();
        QCOMPARE(Rows::name(rows.player->currentItem()), QString("X"));
        QCOMPARE(rows.item('X')->state(), MediaItem::PlayerPlayState);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rows.enabledActions(), QString("play,next,previous"));

        rows.player->nextAction()->trigger();
        QCOMPARE(Rows::name(rows.player->currentItem()), QString("Y"));
        QCOMPARE(rows.item('X')->state(), MediaItem::DoneState);
        QCOMPARE(rows.item('Y')->state(), MediaItem::PlayerPlayState);

        // Back to X, then around to Z.
        rows.player->previous();
        rows.player->previous();
        QCOMPARE(Rows::name(rows.player->currentItem()), QString("Z"));
        QCOMPARE(rows.item('Z')->state(), MediaItem::PlayerPlayState);
        QCOMPARE(changed.count(), 4);

        // Play on the current item pauses it and plays it again.
        rows.player->play();
        QCOMPARE(rows.item('Z')->state(), MediaItem::PlayerPauseState);
        rows.player->play();
        QCOMPARE(rows.item('Z')->state(), MediaItem::PlayerPlayState);
        QCOMPARE(changed.count(), 4);
    }

    // At the end of a row playback goes on with the next playable row below.
    void endOfARowMovesToTheNext() {
        Rows rows(m_home, "DFD");
        rows.item('X')->play();
        QSignalSpy changed(rows.player.get(), &Player::currentItemChanged);
        QVERIFY(changed.wait(patience));
        QCOMPARE(Rows::name(rows.player->currentItem()), QString("Z"));
        QCOMPARE(rows.item('Z')->state(), MediaItem::PlayerPlayState);
        QCOMPARE(rows.item('X')->state(), MediaItem::DoneState);
    }

    // At the end of the last playable row playback wraps to the first; a lone
    // playable row plays again from the start, and again at its next end.
    void endOfTheLastRowWraps_data() {
        QTest::addColumn<QString>("states");
        QTest::addColumn<QChar>("played");
        QTest::addColumn<QChar>("next");
        QTest::newRow("last of three, to the first") << "DDD" << QChar('Z') << QChar('X');
        QTest::newRow("lone playable row, again") << "CDF" << QChar('Y') << QChar('Y');
    }

    void endOfTheLastRowWraps() {
        QFETCH(QString, states);
        QFETCH(QChar, played);
        QFETCH(QChar, next);
        Rows rows(m_home, states);
        rows.item(played)->play();
        Multimedia::AudioPlayer* player = rows.player->player();
        QSignalSpy completed(player, &Multimedia::AudioPlayer::completed);
        QVERIFY(completed.wait(patience));
        // The view model heard the end first and started the next row.
        QCOMPARE(Rows::name(rows.player->currentItem()), QString(next));
        QCOMPARE(rows.item(next)->state(), MediaItem::PlayerPlayState);
        QCOMPARE(player->state(), Multimedia::Player::PlayState);
        QVERIFY(player->time() < 1000);
        for (const QSharedPointer<MediaItem>& item : rows.items) {
            if (item != rows.item(next))
                QVERIFY(item->state() != MediaItem::PlayerPlayState);
        }
        // And on it goes at the end of that row.
        QVERIFY(completed.wait(patience));
        QCOMPARE(player->state(), Multimedia::Player::PlayState);
    }

    void currentItemHiddenByTheFilter() {
        Rows rows(m_home, "DCF");
        rows.player->play();
        QCOMPARE(Rows::name(rows.player->currentItem()), QString("X"));
        rows.filter("y");
        rows.player->updateActions();
        QVERIFY(!rows.player->nextMediaItem());
        QVERIFY(!rows.player->previousMediaItem());
        QCOMPARE(rows.enabledActions(), QString("play"));
        rows.player->next();
        rows.player->previous();
        QCOMPARE(rows.item('X')->state(), MediaItem::PlayerPlayState);
        QCOMPARE(Rows::name(rows.player->currentItem()), QString("X"));
    }

    void currentItemRemoved_data() {
        QTest::addColumn<QString>("states");
        QTest::addColumn<QString>("next");
        QTest::newRow("first playable row from the top") << "DDD" << "X";
        QTest::newRow("a later row") << "CDD" << "Z";
        QTest::newRow("no other playable row") << "FDC" << "-";
    }

    void currentItemRemoved() {
        QFETCH(QString, states);
        QFETCH(QString, next);
        Rows rows(m_home, states);
        rows.player->setCurrentItem(rows.item('Y'));
        rows.removeRow(1);
        QCOMPARE(Rows::name(rows.player->nextMediaItem().data()), next);
    }

    void currentItemDestroyed_data() {
        QTest::addColumn<QString>("states");
        QTest::addColumn<QString>("actions");
        QTest::newRow("other rows playable") << "DDD" << "play";
        QTest::newRow("no other row playable") << "DCF" << "";
    }

    void currentItemDestroyed() {
        QFETCH(QString, states);
        QFETCH(QString, actions);
        Rows rows(m_home, states);
        rows.player->play();
        QCOMPARE(Rows::name(rows.player->currentItem()), QString("X"));
        rows.removeRow(0);
        rows.items.removeFirst();
        QVERIFY(!rows.player->currentItem());
        QCOMPARE(rows.player->player()->state(), Multimedia::Player::StopState);
        rows.player->updateActions();
        QCOMPARE(rows.enabledActions(), actions);
    }

private:
    qmtest::PrivateHome m_home;
    qmtest::PacedSoundServer m_sound;
};

QTEST_MAIN(PlayerTest)
#include "player_test.moc"
