/*
 * Registers the application's view-model types with Qt's meta-type system and as uncreatable QML
 * types. It goes through Base::Registration, so the routine runs once whether registerNow or the
 * first instance triggers it.
 */
#include "converter/meta_type_init.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QQmlEngine>

#include "base/registration.h"
#include "converter/viewmodel/media_item.h"
#include "converter/viewmodel/player.h"
#include "converter/viewmodel/settings.h"

namespace {

const char kModule[] = "quillmark.application";

template <typename T>
void registerUncreatable(const char* name) {
    // Creating one of these from QML fails with a message naming the type.
    qmlRegisterUncreatableType<T>(kModule, 1, 0, name, QStringLiteral("Cant'create %1!").arg(QLatin1String(name)));
}

void registerTypes() {
    // The pointer types are also registered under the spelled names that signatures use, such as
    // "MediaItem *".
    qRegisterMetaType<ViewModel::MediaItem*>("MediaItem *");
    registerUncreatable<ViewModel::MediaItem>("MediaItemViewModel");
    qRegisterMetaType<ViewModel::MediaItem::State>();
    qRegisterMetaType<ViewModel::MediaItem::Error>();
    qRegisterMetaType<ViewModel::MediaItem::PlayerError>();
    qRegisterMetaType<ViewModel::Settings*>("Settings *");
    registerUncreatable<ViewModel::Settings>("SettingsViewModel");
    qRegisterMetaType<ViewModel::Player*>("Player *");
    registerUncreatable<ViewModel::Player>("PlayerViewModel");
}

}  // namespace

void MetaTypeInit::registerNow() {
    Base::Registration<registerTypes>::runOnce();
}

bool MetaTypeInit::initialized = false;

MetaTypeInit::MetaTypeInit() {
    if (initialized)
        return;
    initialized = true;
    Base::Registration<registerTypes>::handOver();
}
