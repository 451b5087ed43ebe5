#pragma once
// The setup of the Quick Test programs, doing for every engine what the
// window host does: the modules' import paths, and the theme component named
// by the variable QM_QUICK_THEME (a URL) as "themeContext".

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

#include "gui/qml/meta_type_init.h"
#include "support/test_environment.h"
#include "support/view_engine.h"

namespace qmtest {

class QuickEngineSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        static const Gui::Qml::MetaTypeInit registration;
        prepareQuickEngine(engine, QUrl(pathFromEnvironment("QM_QUICK_THEME")));
    }
};

}  // namespace qmtest
