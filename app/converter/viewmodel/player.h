#pragma once
// Owns the application's one preview player, lends it to one item at a time
// and plays over the visible rows of the item list: play or pause the current
// item (the one that played last), next and previous with wrap-around. A row is
// playable while its item's output is available.
//
// GUI thread only. The lessor is shared with every item, so the player, its
// child, outlives this object while items still hold the lessor.

#include <QObject>
#include <QPointer>
#include <QSharedPointer>

#include "base/action.h"
#include "converter/viewmodel/media_item.h"
#include "multimedia/audio_player.h"

namespace Base {
class ObjectLessor;
}  // namespace Base

namespace ViewModel {

class MediaFilter;

class Player : public QObject {
    Q_OBJECT
    Q_PROPERTY(Multimedia::AudioPlayer* player READ player CONSTANT)
    Q_PROPERTY(ViewModel::MediaItem* currentItem READ currentItem NOTIFY currentItemChanged)
    Q_PROPERTY(Base::Action* playAction READ playAction CONSTANT)
    Q_PROPERTY(Base::Action* nextAction READ nextAction CONSTANT)
    Q_PROPERTY(Base::Action* previousAction READ previousAction CONSTANT)

public:
    explicit Player(const QSharedPointer<MediaFilter>& filter, QObject* parent = nullptr);
    ~Player() override;

    // Null once the player is gone.
    Multimedia::AudioPlayer* player() const;
    // Null when there is none or it is gone.
    MediaItem* currentItem() const;
    Base::Action* playAction();
    Base::Action* nextAction();
    Base::Action* previousAction();

    QSharedPointer<Base::ObjectLessor> playerLessor() const;
    // Follows the item's state: an item that starts playing becomes current.
    void connectItem(const QSharedPointer<MediaItem>& item);
    void setCurrentItem(const QSharedPointer<MediaItem>& item);
    // The first playable row after the current item, wrapping once to the top;
    // with no current item, the first playable row.
    QSharedPointer<MediaItem> nextMediaItem() const;
    // The same upwards.
    QSharedPointer<MediaItem> previousMediaItem() const;

signals:
    void currentItemChanged();

public slots:
    void play();
    void next();
    void previous();
    void updateActions();

private slots:
    void onMediaItemStateChanged();
    void onPlayerStateChanged();
    void onPlayerCompleted();

private:
    // The playable item at `row`, or null.
    QSharedPointer<MediaItem> playableItem(int row) const;
    QSharedPointer<MediaItem> findItem(bool forward) const;

    QPointer<MediaFilter> m_filter;
    QPointer<MediaItem> m_currentItem;
    QPointer<Multimedia::AudioPlayer> m_player;
    QSharedPointer<Base::ObjectLessor> m_playerLessor;
    Base::Action m_playAction;
    Base::Action m_nextAction;
    Base::Action m_previousAction;
};

}  // namespace ViewModel
