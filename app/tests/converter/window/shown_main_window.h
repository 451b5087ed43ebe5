#pragma once
// The main window over `main` as the start-up shows it through the window
// host: the views' resources, import paths and product theme first.

#include <QQuickView>

#include "converter/qml/view_resources.h"
#include "converter/viewmodel/main.h"
#include "gui/dialog.h"
#include "gui/xvfb/screen_capture.h"
#include "support/view_engine.h"

namespace qmtest {

const QString mainView = QStringLiteral("qrc:/qml/Main.qml");

// The view once shown; null when it is not.
inline QQuickView* showMainWindow(Mvvm::Qml::Dialog& host, ViewModel::Main& main) {
    ViewModel::loadViewResources();
    for (const QString& path : viewImportPaths())
        Mvvm::Qml::Dialog::addImportPath(path);
    Mvvm::Qml::Dialog::addQmlComponentContextProperty("themeContext", productTheme);
    host.showDialog(mainView, &main, Mvvm::Qml::Dialog::MainWindow);
    return visibleViewOf(mainView);
}

}  // namespace qmtest
