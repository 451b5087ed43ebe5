#include <QObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "gui/qml/meta_type_init.h"

namespace {

const Gui::Qml::MetaTypeInit registration;

}  // namespace

// Each test file's engine gets the modules' import paths and a theme
// component of its own, made from TestTheme.qml.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/base/qml"));
        engine->addImportPath(QStringLiteral("qrc:/gui/qml"));
        QQmlComponent component(engine, QUrl::fromLocalFile(QStringLiteral(QUICK_TEST_SOURCE_DIR "/TestTheme.qml")));
        QObject* theme = component.create();
        if (!theme)
            qFatal("TestTheme.qml: %s", qPrintable(component.errorString()));
        theme->setParent(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("themeContext"), theme);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(gui_quick, Setup)
#include "quick_test.moc"
