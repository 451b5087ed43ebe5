/*
 * Registers the quillmark.gui QML types: creatable items and range functions, singletons, the
 * Translator, and uncreatable types that QML can only receive. Constructing the file's static
 * objects hands registerTypes to Base::Registration, and registerNow runs it through the same
 * Registration at once.
 */
#include "gui/qml/meta_type_init.h"

#include <QAction>
#include <QCoreApplication>
#include <QQmlEngine>

#include "base/meta_type_init.h"
#include "base/qml/meta_type_init.h"
#include "base/qml/singletons.h"
#include "base/registration.h"
#include "gui/linux/mac_scroll_style.h"
#include "gui/list_model_with_index.h"
#include "gui/meta_type_init.h"
#include "gui/qml/box_shadow.h"
#include "gui/qml/global_cursor_shape.h"
#include "gui/qml/linear_func.h"
#include "gui/qml/linux/mac_extras.h"
#include "gui/qml/slow_growth_hyperbole.h"
#include "gui/qml/tooltip_area.h"
#include "gui/translator.h"

namespace Gui {
namespace Qml {

namespace {

const char kUri[] = "quillmark.gui";

void registerTypes() {
    qmlRegisterType<TooltipArea>(kUri, 1, 0, "TooltipArea");
    qmlRegisterType<SlowGrowthHyperbole>(kUri, 1, 0, "SlowGrowthHyperbole");
    qmlRegisterType<LinearFunc>(kUri, 1, 0, "LinearFunc");
    qmlRegisterType<BoxShadow>(kUri, 1, 0, "BoxShadow");
    // QML refers to the Extras class by the name MacExtras.
    Base::Qml::registerPerEngineSingleton<OSX::Extras>(kUri, "MacExtras");
    Base::Qml::registerPerEngineSingleton<Gui::OSX::MacScrollStyle>(kUri, "MacScrollStyle");
    // Uncreatable: QML can use QAction objects handed to it but cannot declare them.
    qmlRegisterUncreatableType<QAction>(kUri, 1, 0, "QAction", QStringLiteral("Cant'create QAction!"));
    Base::Qml::registerPerEngineSingleton<GlobalCursorShape>(kUri, "GlobalCursorShape");
    // QML's Translator is the object that Translator::instance returns.
    Base::Qml::registerApplicationSingleton<Translator, &Translator::instance>(kUri, "Translator");
    // This type is registered under quillmark.base rather than this module's URI, so QML imports
    // it from there.
    qmlRegisterUncreatableType<ListModelWithIndex>("quillmark.base", 1, 0, "ListModelWithIndex",
                                                   QStringLiteral("Cant'create ListModelWithIndex!"));
}

// These are defined in dependency order, so within this file the base, GUI and base QML objects
// are constructed before this module's.
const Base::MetaTypeInit baseTypes;
const Gui::MetaTypeInit guiTypes;
const Base::Qml::MetaTypeInit baseQmlTypes;
const MetaTypeInit registrar;

}  // namespace

void MetaTypeInit::registerNow() {
    Base::Registration<registerTypes>::runOnce();
}

MetaTypeInit::MetaTypeInit() {
    Base::Registration<registerTypes>::handOver();
}

}  // namespace Qml
}  // namespace Gui
