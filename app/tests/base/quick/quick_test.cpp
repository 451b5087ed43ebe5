#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

#include "base/qml/meta_type_init.h"

namespace {

const Base::Qml::MetaTypeInit registration;

}  // namespace

// Gives each test file's engine the module's scripts, as the window host does.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/base/qml")); }
};

QUICK_TEST_MAIN_WITH_SETUP(base_quick, Setup)
#include "quick_test.moc"
