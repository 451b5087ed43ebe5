#include "gui/dialog_meta_type_init.h"

#include <atomic>

#include <QCoreApplication>
#include <QMetaType>
#include <QQmlEngine>

#include "gui/dialog.h"

namespace Mvvm {
namespace Qml {

namespace {

void registerTypes() {
    qRegisterMetaType<Dialog::IconType>("Mvvm::Qml::Dialog::IconType");
    qRegisterMetaType<Dialog::DialogType>("Mvvm::Qml::Dialog::DialogType");
    qmlRegisterType<Dialog>("quillmark.mvvm", 1, 0, "Dialog");
}

const MetaTypeInit registrar;

}  // namespace

namespace {

// The start-up may run it first, in an order of its own; Qt's call then adds nothing.
void registerOnce() {
    static const bool registered = (registerTypes(), true);
    Q_UNUSED(registered)
}

}  // namespace

void MetaTypeInit::registerNow() {
    registerOnce();
}

MetaTypeInit::MetaTypeInit() {
    static std::atomic<bool> added{false};
    if (!added.exchange(true))
        qAddPreRoutine(registerOnce);
}

}  // namespace Qml
}  // namespace Mvvm
