/*
 * Main view model: owns the item list, its model, filter, player, settings, thumbnails, tally and
 * history writer, and wires them together. addItem() prepends rows; list changes connect new items
 * and remove old ones from the tally and player; item signals drive the tally, progress and
 * actions. A completion starts a 500 ms timer whose save() builds the history document here and
 * hands its writing to the writer's thread. The constructor restores the history last; the
 * destructor saves, waits for the writer, then clears the list.
 */
#include "converter/viewmodel/main.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "base/notify_list.h"
#include "base/notify_list_model.h"
#include "converter/vantor/application_links.h"
#include "converter/viewmodel/conversion_history.h"
#include "converter/viewmodel/player.h"
#include "feedback/advertisement.h"
#include "feedback/communication.h"
#include "feedback/links.h"
#include "feedback/message_center.h"
#include "notification/user_notification_center.h"

namespace ViewModel {

namespace {

// TolerantMode accepts loosely formed URLs; the result of opening is ignored.
void openLink(const QString& url) {
    QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}

// `getter` is a pointer to a Links member function; nothing opens when the Links instance does not
// exist.
template <class Getter>
void openFeedbackLink(Getter getter) {
    if (const Feedback::Links* links = Feedback::Links::instance())
        openLink((links->*getter)());
}

template <class Getter>
void openProductLink(Getter getter) {
    if (const Vantor::ApplicationLinks* links = Vantor::ApplicationLinks::instance())
        openLink((links->*getter)());
}

}  // namespace

Main::Main(const QSharedPointer<SoftwareUpdate::Manager>& manager,
           std::unique_ptr<Feedback::MessageCenter>&& messageCenter, QObject* parent)
    : MainViewModel(manager, std::move(messageCenter), QString(), parent),
      m_thumbnails(QSharedPointer<Base::Qml::ImageProvider>::create(Qt::IgnoreAspectRatio)),
      m_settings(QSharedPointer<Settings>::create(manager)),
      m_items(std::make_unique<Base::NotifyList>()),
      m_model(std::make_unique<Base::NotifyListModel>(m_items.get(), QStringList())),
      m_filter(QSharedPointer<MediaFilter>::create()),
      m_player(QSharedPointer<Player>::create(m_filter)) {
    m_filter->setSourceModel(m_model.get());
    m_filter->invalidate();

    // Disabled until items exist; updateActions() and onMediaListChanged() enable them as states
    // change.
    for (Base::Action* action : {&m_clearItemsAction, &m_pauseItemsAction, &m_resumeItemsAction})
        action->setEnabled(false);
    // The view asks before it removes everything; the command itself neither
    // asks nor deletes outputs.
    connect(&m_clearItemsAction, &Base::Action::triggered, this, [this] { m_items->clear(); });
    connect(&m_pauseItemsAction, &Base::Action::triggered, this, &Main::pauseItems);
    connect(&m_resumeItemsAction, &Base::Action::triggered, this, &Main::resumeItems);

    if (Feedback::MessageCenter* center = MainViewModel::messageCenter())
        center->start();
    // Connected before restore(), so the restored rows, appended to the list, reach
    // onMediaListChanged() and get their signals connected.
    connect(m_items.get(), &Base::NotifyList::listChanged, this, &Main::onMediaListChanged);
    // Single shot and not restarted by later completions, so completions within 500 ms make one
    // save.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(500);
    connect(&m_saveTimer, &QTimer::timeout, this, &Main::save);
    // Restored items are finished, so they are connected but never added to the tally.
    restore();
}

Main::~Main() {
    // The final document is queued behind any pending saves, and finish() waits for all of them
    // before the list is cleared.
    save();
    m_historyWriter.finish();
    // Clearing reports the old items through onMediaListChanged(), which disconnects them from
    // this object and the player.
    m_items->clear();
}

QQuickImageProvider* Main::thumbnailProvider() const {
    return m_thumbnails.data();
}

QQuickImageProvider* Main::bannerProvider() const {
    return m_adReceiver.bannerProvider();
}

QObject* Main::playerViewModel() const {
    return m_player.data();
}

Settings* Main::settingsViewModel() const {
    return m_settings.data();
}

MediaFilter* Main::mediaItems() const {
    return m_filter.data();
}

AppUtils::Qml::AdReceiver* Main::adReceiver() {
    return &m_adReceiver;
}

int Main::itemsCount() const {
    return m_items->count();
}

int Main::convertCount() const {
    return m_tally.convertCount();
}

double Main::convertProgress() const {
    return m_tally.progress();
}

Base::Action* Main::clearItemsAction() {
    return &m_clearItemsAction;
}

Base::Action* Main::pauseItemsAction() {
    return &m_pauseItemsAction;
}

Base::Action* Main::resumeItemsAction() {
    return &m_resumeItemsAction;
}

bool Main::addItem(QString path, bool lastInGroup) {
    // Before the checks, so that a refused file still asks for an ad.
    if (lastInGroup) {
        if (Feedback::Advertisement* advertisement = Feedback::Advertisement::instance())
            advertisement->retreive(QString());
    }
    const QUrl url(path, QUrl::TolerantMode);
    // A local file URL becomes its path; text without a scheme goes on as given.
    if (url.isValid() && url.isLocalFile())
        path = url.toLocalFile();
    // A link dropped from a browser names no file: no row for it.
    else if (path.isEmpty() || (!url.scheme().isEmpty() && !QFileInfo(path).isAbsolute()))
        return false;
    // Compared case-sensitively, so only the lower-case suffix is refused.
    if (QFileInfo(path).suffix() == QLatin1String("vob"))
        return false;

    const auto item = QSharedPointer<MediaItem>::create(path, m_settings, m_thumbnails, m_player->playerLessor());
    // Prepended, so the newest row is first.
    m_items->prepend(item);
    // An item whose opening could not even start is already failed and never
    // reports again; counting it would keep the count above 0 for good.
    if (detail::ConversionTally::isConverting(item->state()))
        m_tally.added();
    // Emitted whether or not the tally counted the item.
    emit convertCountChanged();
    updateActions();
    return true;
}

void Main::showSite() {
    openFeedbackLink(&Feedback::Links::webUrl);
}

void Main::showHelpCenter() {
    openFeedbackLink(&Feedback::Links::webHelpUrl);
}

void Main::showVideoTutorial() {
    openProductLink(&Vantor::ApplicationLinks::webVideoTutorial);
}

void Main::showFeedback() {
    openFeedbackLink(&Feedback::Links::webFeedbackUrl);
}

void Main::showSupport() {
    Feedback::Communication::leaveFeedback(QString());
}

void Main::showFacebook() {
    openFeedbackLink(&Feedback::Links::webFacebookUrl);
}

void Main::showTwitter() {
    openFeedbackLink(&Feedback::Links::webTwitterUrl);
}

void Main::showReddit() {
    openFeedbackLink(&Feedback::Links::webRedditUrl);
}

void Main::showYoutube() {
    openFeedbackLink(&Feedback::Links::webYouTubeUrl);
}

void Main::showInstagram() {
    openProductLink(&Vantor::ApplicationLinks::webInstagramUrl);
}

void Main::clearItems(bool deleteFiles) {
    // Each output is removed before the rows go, while the items still exist.
    if (deleteFiles) {
        for (const Base::NotifyList::Item& object : *m_items) {
            if (const auto* item = qobject_cast<const MediaItem*>(object.data()))
                item->removeOutputFile();
        }
    }
    m_items->clear();
}

void Main::pauseItems() {
    for (const Base::NotifyList::Item& object : *m_items) {
        auto* item = qobject_cast<MediaItem*>(object.data());
        // Only converting items are paused and, below, only paused items resumed.
        if (item && item->state() == MediaItem::ConvertState)
            item->pauseConverter();
    }
}

void Main::resumeItems() {
    for (const Base::NotifyList::Item& object : *m_items) {
        auto* item = qobject_cast<MediaItem*>(object.data());
        if (item && item->state() == MediaItem::PauseState)
            item->resumeConverter();
    }
}

void Main::onMessageReceived(Feedback::Message message) {
    if (auto* center = Notification::ViewModel::UserNotificationCenter::instance())
        center->showMessage(message);
}

void Main::onMediaListChanged(Base::ListChangedSignalArgs args) {
    switch (args.action()) {
    case Base::ListChangedSignalArgs::Add:
        for (const Base::NotifyList::Item& object : args.items()) {
            if (const QSharedPointer<MediaItem> item = object.objectCast<MediaItem>())
                connectItem(item);
        }
        break;
    case Base::ListChangedSignalArgs::Remove:
    case Base::ListChangedSignalArgs::Clear:
        for (const Base::NotifyList::Item& object : args.oldItems()) {
            const QSharedPointer<MediaItem> item = object.objectCast<MediaItem>();
            if (!item)
                continue;
            // The item's mark is exactly what it put into the sum, so the sum loses precisely its
            // share.
            if (m_tally.removed(item->state(), item->previousConverterCompletness()))
                emit convertCountChanged();
            emit convertProgressChanged();
            item->disconnect(this);
            item->disconnect(m_player.data());
            // A removed current item hands the player on to the next one.
            if (m_player->currentItem() == item.data())
                m_player->setCurrentItem(m_player->nextMediaItem());
        }
        // One request per change; requests close together make one release.
        m_memoryRelease.request();
        break;
    default:
        break;
    }
    updateActions();
    m_player->updateActions();
    // The clear action follows whether any row is left.
    m_clearItemsAction.setEnabled(!m_items->isEmpty());
    emit itemsCountChanged();
}

void Main::onMediaItemStateChanged(MediaItem::State oldState) {
    const QSharedPointer<MediaItem> item = senderItem();
    if (!item)
        return;
    if (m_tally.stateChanged(oldState, item->state(), item->previousConverterCompletness())) {
        emit convertCountChanged();
        // Once nothing converts the finished jobs have let go of their buffers, so memory is
        // handed back.
        if (m_tally.convertCount() == 0)
            m_memoryRelease.request();
    }
    updateActions();
    // Lets settle() reset the tally when the count has just reached zero.
    updateProgress(item);
}

void Main::onMediaItemConverterCompletenessChanged() {
    if (const QSharedPointer<MediaItem> item = senderItem())
        updateProgress(item);
}

void Main::onMediaItemConverterCompleted() {
    // Completions since the last notice; a batch whose last item failed
    // hands its finished items on to the next notice.
    static int currentlyConvertedItems = 0;

    const QSharedPointer<MediaItem> item = senderItem();
    if (!item)
        return;
    // The first completion starts the timer; later ones within its interval join that save.
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
    updateProgress(item);
    ++currentlyConvertedItems;
    // The notice waits until nothing converts; until then completions accumulate.
    if (m_tally.convertCount() != 0)
        return;

    auto* center = Notification::ViewModel::UserNotificationCenter::instance();
    if (center) {
        Notification::ViewModel::UserNotificationParams params;
        params.type = Notification::NotificationType::Done;
        params.title = tr("Conversion is completed");
        // Three completions give "3 item(s) were converted"; a single one shows that item's title.
        params.description = currentlyConvertedItems >= 2
                                 ? tr("%n item(s) were converted", "", currentlyConvertedItems)
                                 : item->title();
        center->pushNotification(std::move(params), QString(), QPointer<QObject>());
    }
    currentlyConvertedItems = 0;
    emit alertTriggered();
}

void Main::deleteItemRequested(bool deleteFile) {
    // The sender's row, searched from the start; a sender not in the list is ignored.
    const int index = m_items->indexOf(sender(), 0);
    if (index < 0)
        return;
    if (deleteFile) {
        if (const auto* item = qobject_cast<const MediaItem*>(sender()))
            item->removeOutputFile();
    }
    // Removing the row runs the Remove branch of onMediaListChanged().
    m_items->remove(index);
}

void Main::updateActions() {
    bool converting = false;
    bool paused = false;
    for (const Base::NotifyList::Item& object : *m_items) {
        const auto* item = qobject_cast<const MediaItem*>(object.data());
        if (!item)
            continue;
        converting = converting || item->state() == MediaItem::ConvertState;
        paused = paused || item->state() == MediaItem::PauseState;
        // Both flags found: the rest of the list cannot change them.
        if (converting && paused)
            break;
    }
    m_pauseItemsAction.setEnabled(converting);
    m_resumeItemsAction.setEnabled(paused);
}

void Main::connectItem(const QSharedPointer<MediaItem>& item) {
    // Direct connections run the slots inside the emit, so sender() still names the item.
    connect(item.data(), &MediaItem::stateChanged, this, &Main::onMediaItemStateChanged, Qt::DirectConnection);
    connect(item.data(), &MediaItem::converterCompletenessChanged, this,
            &Main::onMediaItemConverterCompletenessChanged, Qt::DirectConnection);
    connect(item.data(), &MediaItem::converterCompleted, this, &Main::onMediaItemConverterCompleted,
            Qt::DirectConnection);
    connect(item.data(), &MediaItem::deleteRequested, this, &Main::deleteItemRequested, Qt::DirectConnection);
    m_player->connectItem(item);
}

void Main::updateProgress(const QSharedPointer<MediaItem>& item) {
    // The tally moves a copy of the mark; the item is updated only when it actually moved.
    int mark = item->previousConverterCompletness();
    m_tally.update(item->state(), item->converterCompleteness(), mark);
    if (mark != item->previousConverterCompletness())
        item->setPreviousConverterCompletness(mark);
    emit convertProgressChanged();
}

QSharedPointer<MediaItem> Main::senderItem() const {
    auto* item = qobject_cast<MediaItem*>(sender());
    // Null when the sender is not a MediaItem.
    return item ? item->sharedFromThis() : QSharedPointer<MediaItem>();
}

void Main::save() {
    ConversionHistory::Items items;
    for (const Base::NotifyList::Item& object : *m_items) {
        if (const QSharedPointer<MediaItem> item = object.objectCast<MediaItem>())
            items << item;
    }
    // The document is built on this thread from the live items; only its writing goes to the
    // writer's thread.
    m_historyWriter.write(ConversionHistory::document(items));
}

void Main::restore() {
    const ConversionHistory::Items restored = ConversionHistory::restore(m_thumbnails, m_player->playerLessor());
    Base::NotifyList::Items items;
    for (const QSharedPointer<MediaItem>& item : restored)
        items << item;
    // Appended in file order after any existing rows; an empty history leaves the list untouched.
    if (!items.isEmpty())
        m_items->append(items);
}

}  // namespace ViewModel
