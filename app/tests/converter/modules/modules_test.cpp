// The QML modules the views import, registered and found as at start-up.
#include <QtQuickTest>

#include "views/view_test_setup.h"

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { qmtest::prepareViewEngine(engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(converter_modules, Setup)
#include "modules_test.moc"
