#pragma once
// One input file of the list: opens it in the background, learns its duration
// and thumbnail, reserves a unique output file and converts it to audio with
// progress, pause and resume, ending done or with an error that says why.
// Restored items come back from the history already done. A finished item
// previews its output in the one shared player, borrowed from the player
// lessor; its states PlayerPlayState and PlayerPauseState follow that player.
//
// Lives on the GUI thread and is always owned through a QSharedPointer. The
// media library's reports, progress values included, reach it there as posted
// events; no worker ever holds a reference to it or touches its progress object. An item that
// goes away while converting cancels its job without waiting and leaves no
// output file behind (see waitForAbandonedConversions).

#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include <QEnableSharedFromThis>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include "base/i_object_lessee.h"
#include "converter/viewmodel/settings.h"

class QDomDocument;
class QDomElement;

namespace quillmark {
class Controller;
namespace media {
class av_source;
}  // namespace media
}  // namespace quillmark

namespace Multimedia {
class AudioPlayer;
}  // namespace Multimedia

namespace Base {
class ObjectLessor;
class Progress;
namespace Qml {
class ImageProvider;
}  // namespace Qml
}  // namespace Base

namespace ViewModel {

class ConvertStateEvent;
class MediaOpenEvent;
class ReceiveThumbnailEvent;

namespace detail {
class ConversionOutput;
class ItemMailbox;
}  // namespace detail

class MediaItem : public QObject, public Base::IObjectLessee, public QEnableSharedFromThis<MediaItem> {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(qlonglong duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(QString thumbnail READ thumbnail NOTIFY thumbnailChanged)
    Q_PROPERTY(QString quality READ quality NOTIFY qualityChanged)
    // Set before the item enters the state that uses it.
    Q_PROPERTY(QString outputPath READ outputPath NOTIFY stateChanged)
    Q_PROPERTY(int converterCompleteness READ converterCompleteness NOTIFY converterCompletenessChanged)
    Q_PROPERTY(qlonglong converterTime READ converterTime NOTIFY converterTimeChanged)
    Q_PROPERTY(qlonglong playerTime READ playerTime NOTIFY playerTimeChanged)
    Q_PROPERTY(ViewModel::MediaItem::State state READ state NOTIFY stateChanged)
    Q_PROPERTY(ViewModel::MediaItem::Error error READ error NOTIFY errorChanged)
    Q_PROPERTY(ViewModel::MediaItem::PlayerError playerError READ playerError NOTIFY playerErrorChanged)
    Q_PROPERTY(bool showOutputAvailable READ isShowOutputAvailable NOTIFY stateChanged)
    Q_PROPERTY(bool playAvailable READ isPlayAvailable NOTIFY stateChanged)
    Q_PROPERTY(bool pauseAvailable READ isPauseAvailable NOTIFY stateChanged)

public:
    enum State {
        NoState = 0,
        OpenState = 1,
        ConvertState = 2,
        PauseState = 3,
        DoneState = 4,
        ErrorState = 5,
        PlayerPlayState = 6,
        PlayerPauseState = 7
    };
    Q_ENUM(State)

    enum Error {
        NoError = 0,
        InvalidInputError = 1,
        InvalidOutputError = 2,
        InvalidOutputFolderError = 3,
        ConvertError = 4
    };
    Q_ENUM(Error)

    // Why the last play did not start; cleared when the item plays or gives
    // the player up.
    enum PlayerError { NoPlayerError = 0, UnplayableOutputError = 1, NoSoundOutputError = 2 };
    Q_ENUM(PlayerError)

    // Starts opening `path` at once.
    MediaItem(const QString& path, const QSharedPointer<Settings>& settings,
              const QSharedPointer<Base::Qml::ImageProvider>& thumbnails,
              const QSharedPointer<Base::ObjectLessor>& playerLessor, QObject* parent = nullptr);
    // An item to be filled from the history; it never converts.
    MediaItem(const QSharedPointer<Base::Qml::ImageProvider>& thumbnails,
              const QSharedPointer<Base::ObjectLessor>& playerLessor, QObject* parent = nullptr);
    ~MediaItem() override;

    QString title() const;
    QString inputPath() const;
    QString outputPath() const;
    qint64 duration() const;
    QString thumbnail() const;
    QString quality() const;
    // 0 and -1 without a running conversion.
    int converterCompleteness() const;
    // The remaining time in ms; -1 while unknown (at 0 %).
    qint64 converterTime() const;
    // The progress object of the conversion under way, or null.
    const Base::Progress* converterProgress() const;
    qint64 playerTime() const;
    State state() const;
    Error error() const;
    PlayerError playerError() const;
    bool isShowOutputAvailable() const;
    bool isPlayAvailable() const;
    bool isPauseAvailable() const;

    int previousConverterCompletness() const;
    // Clamped to 0..100.
    void setPreviousConverterCompletness(int completeness);

    void setDuration(qint64 duration);
    void setQuality(const QString& quality);
    void setThumbnail(const QPixmap& pixmap);
    void updateConverterProgress(qint64 value);

    // Makes `element` a new "Item" element of `document` carrying this item.
    bool save(QDomDocument& document, QDomElement& element) const;
    // Fills a restored item; false when its output no longer exists.
    bool restore(const QDomDocument& document, const QDomElement& element);

    bool releaseLeasableObject(Base::ObjectLessor* lessor) override;

    // Waits until the jobs of items destroyed while converting have ended and
    // their outputs are removed; false when `msecs` ran out first. For shutdown.
    static bool waitForAbandonedConversions(int msecs);

    // Removes the output at the user's request: the file this item made, only
    // while its name still names it, a restored item's as well by the identity
    // its row kept. A row of a version that kept none is removed by its name
    // only where no other user could have put another file there.
    void removeOutputFile() const;

    Q_INVOKABLE void deleteItem(bool deleteFile = false);
    Q_INVOKABLE void pauseConverter();
    Q_INVOKABLE void resumeConverter();

    // Borrows the player and plays; the caller checks that the item may play.
    Q_INVOKABLE void play();
    // Never borrows the player.
    Q_INVOKABLE void pause();
    Q_INVOKABLE void togglePlay();
    // Reveals the output in the file manager.
    Q_INVOKABLE void showOutput();

signals:
    void deleteRequested(bool deleteFile);
    void stateChanged(ViewModel::MediaItem::State oldState);
    void titleChanged();
    void durationChanged();
    void thumbnailChanged();
    void qualityChanged();
    void converterCompletenessChanged();
    void converterTimeChanged();
    void playerTimeChanged();
    void errorChanged();
    void playerErrorChanged();
    void converterCompleted();
    void playerCompleted();

protected:
    void customEvent(QEvent* event) override;

private slots:
    void onConverterCompletenessChanged();
    void onConverterTimeChanged();
    void onPlayerTimeChanged();
    void onPlayerStateChanged();
    void onPlayerCompleted();

private:
    void setState(State state);
    void setError(Error error);
    void setPlayerError(PlayerError error);
    void fail(Error error);
    void onMediaOpened(MediaOpenEvent* event);
    void onThumbnailReceived(ReceiveThumbnailEvent* event);
    void onConvertState(ConvertStateEvent* event);
    void startConversion();
    void dropProgress();
    void leasePlayer();
    // `endLease` also gives the player back to the lessor.
    void releasePlayer(bool endLease);

    QSharedPointer<Settings> m_settings;
    QSharedPointer<Base::Qml::ImageProvider> m_thumbnails;
    QSharedPointer<Base::ObjectLessor> m_playerLessor;
    // Set while this item holds the lease.
    QPointer<Multimedia::AudioPlayer> m_player;
    boost::shared_ptr<quillmark::media::av_source> m_previewSource;
    Base::Progress* m_progress = nullptr;
    boost::shared_ptr<quillmark::Controller> m_controller;
    std::shared_ptr<detail::ItemMailbox> m_mailbox;
    std::shared_ptr<detail::ConversionOutput> m_output;
    QString m_title;
    QString m_inputPath;
    QString m_outputPath;
    // The identity of a restored item's output, as its row kept it; empty for
    // a row without one.
    std::string m_restoredOutputIdentity;
    QString m_thumbnailId;
    // The picture as the history stores it: every completion saves every
    // row, and encoding each picture each time held the window up.
    mutable QString m_savedThumbnail;
    qint64 m_duration = 0;
    QString m_quality;
    State m_state = NoState;
    Error m_error = NoError;
    PlayerError m_playerError = NoPlayerError;
    int m_previousConverterCompleteness = 0;
};

}  // namespace ViewModel

Q_DECLARE_METATYPE(ViewModel::MediaItem*)
