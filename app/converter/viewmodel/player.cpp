/*
 * Creates the application's one AudioPlayer and hands its lifetime to an ObjectLessor, which this
 * object shares with the items through playerLessor(). Items registered with connectItem report
 * their state changes here, and an item that starts playing becomes the current item. The play,
 * next and previous actions search the rows of the filter for playable items, starting next to the
 * current item and wrapping around once. The enabled state of the three actions is recomputed each
 * time the current item or the player's state changes.
 */
#include "converter/viewmodel/player.h"

#include "base/notify_list_model.h"
#include "base/object_lessor.h"
#include "converter/viewmodel/media_filter.h"
#include "converter/viewmodel/media_item.h"
#include "multimedia/audio_player.h"

namespace ViewModel {

Player::Player(const QSharedPointer<MediaFilter>& filter, QObject* parent)
    : QObject(parent), m_filter(filter.data()) {
    // The player starts without a parent and is given the lessor as its parent below. It is
    // therefore deleted with the lessor, not with this object.
    auto* player = new Multimedia::AudioPlayer();
    m_player = player;
    m_playerLessor = QSharedPointer<Base::ObjectLessor>::create(player);
    player->setParent(m_playerLessor.data());
    connect(player, &Multimedia::Player::stateChanged, this, &Player::onPlayerStateChanged);
    connect(player, &Multimedia::AudioPlayer::completed, this, &Player::onPlayerCompleted);
    // These stay disabled until updateActions runs for a current item or a playable row.
    for (Base::Action* action : {&m_playAction, &m_nextAction, &m_previousAction})
        action->setEnabled(false);
    connect(&m_playAction, &Base::Action::triggered, this, &Player::play);
    connect(&m_nextAction, &Base::Action::triggered, this, &Player::next);
    connect(&m_previousAction, &Base::Action::triggered, this, &Player::previous);
}

Player::~Player() {
    if (m_filter)
        m_filter->disconnect(this);
    // The player may outlive this object with the lessor; it must not call back.
    if (m_player)
        m_player->disconnect(this);
}

Multimedia::AudioPlayer* Player::player() const {
    return m_player;
}

MediaItem* Player::currentItem() const {
    return m_currentItem;
}

Base::Action* Player::playAction() {
    return &m_playAction;
}

Base::Action* Player::nextAction() {
    return &m_nextAction;
}

Base::Action* Player::previousAction() {
    return &m_previousAction;
}

QSharedPointer<Base::ObjectLessor> Player::playerLessor() const {
    return m_playerLessor;
}

// A null item is ignored. Connecting the same item twice makes the slot run twice per change, but
// the second run returns early because the item is already current.
void Player::connectItem(const QSharedPointer<MediaItem>& item) {
    if (item)
        connect(item.data(), &MediaItem::stateChanged, this, &Player::onMediaItemStateChanged);
}

// Passing null clears the current item; passing the current item again emits nothing.
void Player::setCurrentItem(const QSharedPointer<MediaItem>& item) {
    if (item.data() == m_currentItem.data())
        return;
    m_currentItem = item.data();
    emit currentItemChanged();
    updateActions();
}

// m_filter is not checked here; findItem returns early when it is gone.
QSharedPointer<MediaItem> Player::playableItem(int row) const {
    const QModelIndex index = m_filter->index(row, 0);
    // A row of any other kind of object is skipped.
    auto* item = qobject_cast<MediaItem*>(index.data(Base::NotifyListModel::ObjectRole).value<QObject*>());
    if (!item || !item->isShowOutputAvailable())
        return {};
    return item->sharedFromThis();
}

// Example with 4 rows and the current item on row 1, going forward. Row 0 is skipped and row 1
// switches accepting on without being tested. Rows 2 and 3 are then tried. If neither is playable,
// the second pass tries rows 0 to 3, so row 0 or the current row itself can be returned. Going
// backward visits rows 3, 2, 1, 0, so only row 0 is tried after the current item.
QSharedPointer<MediaItem> Player::findItem(bool forward) const {
    if (!m_filter)
        return {};
    const int rows = m_filter->rowCount();
    const MediaItem* current = m_currentItem.data();
    const auto rowAt = [&](int step) { return forward ? step : rows - 1 - step; };
    // Without a current item, every row is tried in the first pass, and the wrap-around below is
    // skipped because it would repeat the same rows.
    bool accepting = !current;
    for (int step = 0; step < rows; ++step) {
        const int row = rowAt(step);
        if (accepting) {
            if (QSharedPointer<MediaItem> item = playableItem(row))
                return item;
        } else if (m_filter->index(row, 0).data(Base::NotifyListModel::ObjectRole).value<QObject*>() == current) {
            accepting = true;
        }
    }
    if (rows == 0 || !current)
        return {};
    // Once around from the top (or the bottom), the current item included.
    for (int step = 0; step < rows; ++step) {
        if (QSharedPointer<MediaItem> item = playableItem(rowAt(step)))
            return item;
    }
    return {};
}

QSharedPointer<MediaItem> Player::nextMediaItem() const {
    return findItem(true);
}

QSharedPointer<MediaItem> Player::previousMediaItem() const {
    return findItem(false);
}

// This does not set the current item itself. The played item becomes current through
// onMediaItemStateChanged, provided it was passed to connectItem.
void Player::play() {
    if (m_currentItem) {
        m_currentItem->togglePlay();
        return;
    }
    if (const QSharedPointer<MediaItem> item = nextMediaItem())
        item->play();
}

void Player::next() {
    if (const QSharedPointer<MediaItem> item = nextMediaItem())
        item->play();
}

void Player::previous() {
    if (const QSharedPointer<MediaItem> item = previousMediaItem())
        item->play();
}

// With a current item and only that item playable, the wrap-around returns the item itself, so
// next and previous stay enabled. Each call scans the rows up to twice.
void Player::updateActions() {
    const bool hasCurrent = !m_currentItem.isNull();
    const bool hasNext = !nextMediaItem().isNull();
    m_nextAction.setEnabled(hasCurrent && hasNext);
    m_previousAction.setEnabled(hasCurrent && !previousMediaItem().isNull());
    m_playAction.setEnabled(hasCurrent || hasNext);
}

// Only entering PlayerPlayState changes the current item. Pausing or stopping leaves it in place,
// so the current item is the one that played last. A call made without a sender returns here.
void Player::onMediaItemStateChanged() {
    auto* item = qobject_cast<MediaItem*>(sender());
    if (!item || item->state() != MediaItem::PlayerPlayState || item == m_currentItem.data())
        return;
    m_currentItem = item;
    emit currentItemChanged();
    updateActions();
}

void Player::onPlayerStateChanged() {
    updateActions();
}

// If the finished item is the only playable row, the wrap-around picks it again and it replays.
void Player::onPlayerCompleted() {
    next();
}

}  // namespace ViewModel
