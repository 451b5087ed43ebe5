/*
 * Registers the player's state and pointer meta types and the QML types of quillmark.multimedia
 * 1.0. registerNow asks Base::Registration to run registerTypes at once. The static instance's
 * constructor hands the same function over instead.
 */
#include "multimedia/qml/meta_type_init.h"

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
    // Player is offered to QML only for its State names. Creating it there fails with this
    // message.
    qmlRegisterUncreatableType<Player>(moduleUri, 1, 0, "Player", QStringLiteral("Can't create Player!"));
    qmlRegisterType<VideoSurface>(moduleUri, 1, 0, "VideoSurface");
}

// Built during static initialisation of this file, so the hand-over needs no caller.
const MetaTypeInit registrar;

}  // namespace

void MetaTypeInit::registerNow() {
    Base::Registration<registerTypes>::runOnce();
}

MetaTypeInit::MetaTypeInit() {
    Base::Registration<registerTypes>::handOver();
}

}  // namespace Qml
}  // namespace Multimedia
