#pragma once
// What the start-up gives every QML view of the application: the modules'
// import paths and the product theme. Tests prepare their engines and window
// hosts with these.

#include <QObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>

namespace qmtest {

inline QStringList viewImportPaths() {
    return {QStringLiteral("qrc:/base/qml"), QStringLiteral("qrc:/gui/qml"), QStringLiteral("qrc:/Trell/Qml"),
            QStringLiteral("qrc:/vantorbase/Qml"), QStringLiteral("qrc:/notification/View")};
}

inline const char productTheme[] = "qrc:/gui/Theme.qml";

// An engine of its own (a Quick Test program's): the import paths, and one
// instance of the theme component as "themeContext".
inline void prepareQuickEngine(QQmlEngine* engine, const QUrl& theme = QUrl(QString::fromLatin1(productTheme))) {
    for (const QString& path : viewImportPaths())
        engine->addImportPath(path);
    QQmlComponent component(engine, theme);
    QObject* themeObject = component.create();
    if (!themeObject)
        qFatal("%s: %s", qPrintable(theme.toString()), qPrintable(component.errorString()));
    themeObject->setParent(engine);
    engine->rootContext()->setContextProperty(QStringLiteral("themeContext"), themeObject);
}

}  // namespace qmtest
