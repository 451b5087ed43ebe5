#pragma once
// The setup of the Quick Test programs, doing for every engine what the
// window host does: the modules' import paths, and the theme component named
// by QM_QUICK_THEME (a URL) as "themeContext".

#include <QObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>

#include "gui/qml/meta_type_init.h"

namespace qmtest {

class QuickEngineSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        static const Gui::Qml::MetaTypeInit registration;
        for (const char* path : {"qrc:/base/qml", "qrc:/gui/qml", "qrc:/Trell/Qml", "qrc:/vantorbase/Qml"})
            engine->addImportPath(QString::fromLatin1(path));
        const QUrl theme(QStringLiteral(QM_QUICK_THEME));
        QQmlComponent component(engine, theme);
        QObject* themeObject = component.create();
        if (!themeObject)
            qFatal("%s: %s", QM_QUICK_THEME, qPrintable(component.errorString()));
        themeObject->setParent(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("themeContext"), themeObject);
    }
};

}  // namespace qmtest
