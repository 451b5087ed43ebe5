#pragma once
// The setup of the views' Quick Test programs, doing for every engine what the
// window host and the start-up do: the QML modules registered, their import
// paths, the product theme as "themeContext", and a private home whose
// settings the tests may write.

#include <QQmlEngine>

#include "base/qml/meta_type_init.h"
#include "converter/meta_type_init.h"
#include "converter/qml/view_resources.h"
#include "gui/dialog_meta_type_init.h"
#include "gui/qml/meta_type_init.h"
#include "multimedia/qml/meta_type_init.h"
#include "notification/meta_type_init.h"
#include "support/view_engine.h"

namespace qmtest {

// Before the application object: Qt runs the registrations in its constructor.
inline const Base::Qml::MetaTypeInit baseQmlTypes;
inline const Gui::Qml::MetaTypeInit guiQmlTypes;
inline const Mvvm::Qml::MetaTypeInit mvvmTypes;
inline const Multimedia::Qml::MetaTypeInit multimediaTypes;
inline const ::MetaTypeInit applicationTypes;
inline const Notification::MetaTypeInit notificationTypes;

inline void prepareViewEngine(QQmlEngine* engine) {
    ViewModel::loadViewResources();
    prepareQuickEngine(engine);
}

}  // namespace qmtest
