/*
 * Registers Dialog's enums as meta types and Dialog as a creatable QML type, all inside one
 * function run through Base::Registration, so the registration happens once.
 */
#include "gui/dialog_meta_type_init.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QQmlEngine>

#include "base/registration.h"
#include "gui/dialog.h"

namespace Mvvm {
namespace Qml {

namespace {

void registerTypes() {
    qRegisterMetaType<Dialog::IconType>("Mvvm::Qml::Dialog::IconType");
    qRegisterMetaType<Dialog::DialogType>("Mvvm::Qml::Dialog::DialogType");
    qmlRegisterType<Dialog>("quillmark.mvvm", 1, 0, "Dialog");
}

// Its constructor hands the registration over; registerNow can run it earlier.
const MetaTypeInit registrar;

}  // namespace

void MetaTypeInit::registerNow() {
    Base::Registration<registerTypes>::runOnce();
}

MetaTypeInit::MetaTypeInit() {
    Base::Registration<registerTypes>::handOver();
}

}  // namespace Qml
}  // namespace Mvvm
