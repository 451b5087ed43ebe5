#include "multimedia/qml/meta_type_init.h"

#include <atomic>

#include <QCoreApplication>
#include <QMetaType>
#include <QtQml>

#include "base/registration.h"
#include "multimedia/audio_player.h"
#include "multimedia/player.h"
#include "multimedia/qml/video_surface.h"

namespace Multimedia {
namespace Qml {

namespace {

constexpr const char* moduleUri = "quillmark.multimedia";

void registerTypes() {
    qRegisterMetaType<Player::State>("Multimedia::Player::State");
    qRegisterMetaType<AudioPlayer*>("Multimedia::AudioPlayer *");
    qmlRegisterUncreatableType<Player>(moduleUri, 1, 0, "Player", QStringLiteral("Cant'create Player!"));
    qmlRegisterType<VideoSurface>(moduleUri, 1, 0, "VideoSurface");
}

const MetaTypeInit registrar;

}  // namespace

void MetaTypeInit::registerNow() {
    Base::Registration<registerTypes>::runOnce();
}

MetaTypeInit::MetaTypeInit() {
    static std::atomic<bool> added{false};
    if (!added.exchange(true))
        qAddPreRoutine(&Base::Registration<registerTypes>::runOnce);
}

}  // namespace Qml
}  // namespace Multimedia
