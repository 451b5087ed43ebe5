#pragma once
// The main window's data context: the list of media items and its filtered
// model, the counts of converting items and one overall progress value, the
// completion notice when the last running conversion has finished, the
// conversion history, the window's commands (pause, resume and remove all) and
// its links. GUI thread only.

#include <memory>

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

#include "base/action.h"
#include "base/list_changed_signal_args.h"
#include "converter/viewmodel/detail/conversion_tally.h"
#include "converter/viewmodel/detail/history_writer.h"
#include "converter/viewmodel/detail/memory_release.h"
#include "converter/viewmodel/media_filter.h"
#include "converter/viewmodel/media_item.h"
#include "converter/viewmodel/settings.h"
#include "gui/apputils/ad_receiver.h"
#include "gui/apputils/main_view_model.h"
#include "gui/image_provider.h"

namespace Base {
class NotifyList;
class NotifyListModel;
}  // namespace Base

namespace ViewModel {

class Player;

class Main : public AppUtils::Qml::MainViewModel {
    Q_OBJECT
    Q_PROPERTY(QQuickImageProvider* thumbnailProvider READ thumbnailProvider CONSTANT)
    Q_PROPERTY(QQuickImageProvider* bannerProvider READ bannerProvider CONSTANT)
    Q_PROPERTY(QObject* playerViewModel READ playerViewModel CONSTANT)
    Q_PROPERTY(ViewModel::Settings* settingsViewModel READ settingsViewModel CONSTANT)
    Q_PROPERTY(ViewModel::MediaFilter* mediaItems READ mediaItems CONSTANT)
    Q_PROPERTY(AppUtils::Qml::AdReceiver* adReceiver READ adReceiver CONSTANT)
    Q_PROPERTY(int itemsCount READ itemsCount NOTIFY itemsCountChanged)
    Q_PROPERTY(int convertCount READ convertCount NOTIFY convertCountChanged)
    Q_PROPERTY(double convertProgress READ convertProgress NOTIFY convertProgressChanged)
    Q_PROPERTY(Base::Action* clearItemsAction READ clearItemsAction CONSTANT)
    Q_PROPERTY(Base::Action* pauseItemsAction READ pauseItemsAction CONSTANT)
    Q_PROPERTY(Base::Action* resumeItemsAction READ resumeItemsAction CONSTANT)

public:
    // Restores the history; its items arrive like any other.
    Main(const QSharedPointer<SoftwareUpdate::Manager>& manager,
         std::unique_ptr<Feedback::MessageCenter>&& messageCenter, QObject* parent = nullptr);
    // Saves the history, then removes every item, which cancels its conversion.
    ~Main() override;

    QQuickImageProvider* thumbnailProvider() const;
    QQuickImageProvider* bannerProvider() const;
    QObject* playerViewModel() const;
    Settings* settingsViewModel() const;
    MediaFilter* mediaItems() const;
    AppUtils::Qml::AdReceiver* adReceiver();
    int itemsCount() const;
    int convertCount() const;
    // Percent over the converting items and those finished in the same batch;
    // -1.0 while nothing converts.
    double convertProgress() const;
    Base::Action* clearItemsAction();
    Base::Action* pauseItemsAction();
    Base::Action* resumeItemsAction();

    // `path` may be the text of a file: URL. False for a refused file; a
    // missing or unreadable file still becomes an item, one that fails.
    Q_INVOKABLE bool addItem(QString path, bool lastInGroup = true);
    Q_INVOKABLE void showSite();
    Q_INVOKABLE void showHelpCenter();
    Q_INVOKABLE void showVideoTutorial();
    Q_INVOKABLE void showFeedback();
    Q_INVOKABLE void showSupport();
    Q_INVOKABLE void showFacebook();
    Q_INVOKABLE void showTwitter();
    Q_INVOKABLE void showReddit();
    Q_INVOKABLE void showYoutube();
    Q_INVOKABLE void showInstagram();

public slots:
    // With `deleteFiles`, the outputs go first, whatever their items' state.
    void clearItems(bool deleteFiles = false);
    void pauseItems();
    void resumeItems();

signals:
    void itemsCountChanged();
    void convertCountChanged();
    void convertProgressChanged();

protected slots:
    void onMessageReceived(Feedback::Message message) override;

private slots:
    void onMediaListChanged(Base::ListChangedSignalArgs args);
    void onMediaItemStateChanged(ViewModel::MediaItem::State oldState);
    void onMediaItemConverterCompletenessChanged();
    void onMediaItemConverterCompleted();
    void deleteItemRequested(bool deleteFile = false);

private:
    void updateActions();
    void connectItem(const QSharedPointer<MediaItem>& item);
    void updateProgress(const QSharedPointer<MediaItem>& item);
    // The sending item, or null when it is not a media item.
    QSharedPointer<MediaItem> senderItem() const;
    void save();
    void restore();

    AppUtils::Qml::AdReceiver m_adReceiver;
    QSharedPointer<Base::Qml::ImageProvider> m_thumbnails;
    QSharedPointer<Settings> m_settings;
    std::unique_ptr<Base::NotifyList> m_items;
    std::unique_ptr<Base::NotifyListModel> m_model;
    QSharedPointer<MediaFilter> m_filter;
    detail::ConversionTally m_tally;
    // After a batch has ended and after rows have gone.
    detail::MemoryRelease m_memoryRelease{3000};
    // The history is saved a moment after a completion, once for all the
    // completions of that moment: a save writes every row.
    QTimer m_saveTimer;
    detail::HistoryWriter m_historyWriter;
    QSharedPointer<Player> m_player;
    Base::Action m_clearItemsAction;
    Base::Action m_pauseItemsAction;
    Base::Action m_resumeItemsAction;
};

}  // namespace ViewModel
