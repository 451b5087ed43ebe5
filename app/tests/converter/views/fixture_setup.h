#pragma once
// The setup of a views' Quick Test program whose QML reaches one C++ object as
// "fixture": made in a private home once the application exists, given to
// every engine, and gone before the application is.

#include <memory>

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>

#include "converter_fixtures.h"
#include "views/view_test_setup.h"

namespace qmtest {

class FixtureSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { m_fixture = makeFixture(m_home); }
    void qmlEngineAvailable(QQmlEngine* engine) {
        prepareViewEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), m_fixture.get());
    }
    void cleanupTestCase() { m_fixture.reset(); }

protected:
    virtual std::unique_ptr<QObject> makeFixture(const PrivateHome& home) = 0;

private:
    PrivateHome m_home;
    std::unique_ptr<QObject> m_fixture;
};

}  // namespace qmtest
