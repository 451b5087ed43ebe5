/*
 * Holds the registration of the QML module in registerTypes(), which Base::Registration runs. It
 * runs either directly through registerNow() or after the constructor of the static registrar
 * defined here hands it over. The services become singletons, Action and the models uncreatable
 * types, and Screen and SignalReturnValue plain creatable types, all at version 1.0.
 */
#include "base/qml/meta_type_init.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickImageProvider>

#include "base/action.h"
#include "base/file_system.h"
#include "base/meta_type_init.h"
#include "base/network_reachability.h"
#include "base/notify_list_model.h"
#include "base/notify_selection_model.h"
#include "base/platform.h"
#include "base/qml/screen.h"
#include "base/qml/signal_return_value.h"
#include "base/qml/singletons.h"
#include "base/registration.h"
#include "base/sandbox.h"
#include "base/transform.h"
#include "base/version.h"

namespace Base {
namespace Qml {

namespace {

const char kUri[] = "quillmark.base";

// Turns the shared instance handle into the plain pointer that the signature of
// registerApplicationSingleton requires.
NetworkReachability* reachability() {
    return NetworkReachability::instance().data();
}

template <class T>
void registerUncreatable(const char* name, const char* className) {
    // QML may use these types' properties and signals, but creating one in QML fails with this
    // message.
    qmlRegisterUncreatableType<T>(kUri, 1, 0, name, QStringLiteral("Cant'create %1!").arg(QLatin1String(className)));
}

void registerTypes() {
    // The names are spelled as these types appear in signatures, so that queued connections and
    // QML can match them.
    qRegisterMetaType<QQuickImageProvider*>("QQuickImageProvider *");
    qRegisterMetaType<FileSystem::Location>("Base::FileSystem::Location");

    // Stateless services: each engine gets its own objects.
    registerPerEngineSingleton<Platform>(kUri, "Platform");
    registerPerEngineSingleton<Sandbox>(kUri, "Sandbox");
    registerPerEngineSingleton<Version>(kUri, "Version");
    registerPerEngineSingleton<FileSystem>(kUri, "FileSystem");
    registerPerEngineSingleton<Transform>(kUri, "Transform");
    // One object for the whole process, kept in C++ ownership so that no engine deletes it.
    registerApplicationSingleton<NetworkReachability, reachability>(kUri, "NetworkReachability");

    registerUncreatable<Action>("Action", "Base::Action");
    registerUncreatable<NotifyListModel>("NotifyListModel", "Base::NotifyListModel");
    registerUncreatable<NotifySelectionModel>("NotifySelectionModel", "Base::NotifySelectionModel");

    qmlRegisterType<Screen>(kUri, 1, 0, "Screen");
    qmlRegisterType<SignalReturnValue>(kUri, 1, 0, "SignalReturnValue");
}

// Defined before registrar, so it is constructed first, since definitions in one file initialize
// in order.
const Base::MetaTypeInit baseTypes;
const MetaTypeInit registrar;

}  // namespace

void MetaTypeInit::registerNow() {
    Base::Registration<registerTypes>::runOnce();
}

MetaTypeInit::MetaTypeInit() {
    Base::Registration<registerTypes>::handOver();
}

}  // namespace Qml
}  // namespace Base
