/*
 * Tests the QML module that the global MetaTypeInit object registers. It checks that most
 * singletons are created once per engine while NetworkReachability is shared, that the uncreatable
 * types reject QML with their reason, that Screen follows its window's device pixel ratio, and
 * that SignalReturnValue carries answers out of a QML handler. singletonOf compiles a one-line
 * component whose property holds the named singleton, so each query goes through the engine passed
 * in.
 */
#include "base/qml/meta_type_init.h"

#include <memory>

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QWindow>
#include <QtTest>

#include "base/network_reachability.h"
#include "base/qml/screen.h"
#include "base/qml/signal_return_value.h"

namespace {

// Registers the module's types with the application object below.
const Base::Qml::MetaTypeInit registration;

// initialize receives an instance of this empty subclass, so the test can compare the QML
// singleton against that exact object.
class TestReachability : public Base::NetworkReachability {};

// The object a singleton gives one engine.
QObject* singletonOf(QQmlEngine& engine, const char* name) {
    QQmlComponent component(&engine);
    // The name is spliced in after "Base.", so asking for "Platform" reads Base.Platform in the
    // given engine.
    component.setData(QByteArray("import QtQml 2.15\nimport quillmark.base 1.0 as Base\nQtObject { property QtObject "
                                 "service: Base.") +
                          name + "\n}",
                      QUrl());
    std::unique_ptr<QObject> holder(component.create());
    // The holder is deleted on return, but the singleton belongs to the engine and outlives it; a
    // failed compile yields nullptr.
    return holder ? holder->property("service").value<QObject*>() : nullptr;
}

}  // namespace

class QmlModuleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_reachability = QSharedPointer<TestReachability>::create();
        // Must run before any engine asks for NetworkReachability, which is why it happens in
        // initTestCase.
        Base::NetworkReachability::initialize(m_reachability);
    }

    void singletonsPerEngineAndShared() {
        // QPointer values turn null when their object is deleted, which the checks after the block
        // rely on; secondPlatform is only compared, so a raw pointer suffices.
        QPointer<QObject> firstPlatform;
        QPointer<QObject> firstReachability;
        QObject* secondPlatform = nullptr;
        {
            QQmlEngine first;
            QQmlEngine second;
            firstPlatform = singletonOf(first, "Platform");
            secondPlatform = singletonOf(second, "Platform");
            firstReachability = singletonOf(first, "NetworkReachability");
            QVERIFY(firstPlatform);
            QVERIFY(secondPlatform);
            QVERIFY(firstPlatform != secondPlatform);
            QCOMPARE(firstReachability.data(), static_cast<QObject*>(m_reachability.data()));
            // Both engines hand out the very object given to initialize.
            QCOMPARE(singletonOf(second, "NetworkReachability"), static_cast<QObject*>(m_reachability.data()));
            for (const char* name : {"Sandbox", "Version", "FileSystem", "Transform"})
                QVERIFY2(singletonOf(first, name) != singletonOf(second, name), name);
        }
        // Each engine took its own services with it; the shared one lives on.
        QVERIFY(!firstPlatform);
        // It survives because m_reachability still holds it.
        QVERIFY(firstReachability);
    }

    void uncreatableTypesGiveTheirReason_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("reason");
        // contains compares characters exactly, so each reason must match the message text as
        // written here.
        QTest::newRow("Action") << "Action" << "Cant'create Base::Action!";
        QTest::newRow("NotifyListModel") << "NotifyListModel" << "Cant'create Base::NotifyListModel!";
        QTest::newRow("NotifySelectionModel") << "NotifySelectionModel" << "Cant'create Base::NotifySelectionModel!";
    }

    void uncreatableTypesGiveTheirReason() {
        QFETCH(QString, type);
        QFETCH(QString, reason);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(("import quillmark.base 1.0\n" + type + " {}\n").toUtf8(), QUrl("qrc:/probe.qml"));
        // The type is uncreatable, so compiling the component already fails.
        QVERIFY(component.isError());
        QVERIFY2(component.errorString().contains(reason), qPrintable(component.errorString()));
    }

    void screenFollowsItsWindow() {
        Base::Qml::Screen screen;
        // Without a window: the application's ratio.
        QCOMPARE(screen.devicePixelRatio(), qApp->devicePixelRatio());

        QWindow window;
        QSignalSpy windowChanged(&screen, &Base::Qml::Screen::windowChanged);
        QSignalSpy ratioChanged(&screen, &Base::Qml::Screen::devicePixelRatioChanged);
        screen.setWindow(&window);
        QCOMPARE(windowChanged.count(), 1);
        QCOMPARE(ratioChanged.count(), 1);
        // Once it has a window, the ratio comes from that window's screen rather than from the
        // application.
        QCOMPARE(screen.devicePixelRatio(), window.screen()->devicePixelRatio());

        // Setting the same window again emits nothing.
        screen.setWindow(&window);
        QCOMPARE(windowChanged.count(), 1);
        QCOMPARE(ratioChanged.count(), 1);

        // The screen's geometry changes reach the ratio's readers; a window
        // that left stops them.
        emit window.screen()->geometryChanged(QRect());
        // One emission of the screen's geometryChanged costs exactly one more ratio notification.
        QCOMPARE(ratioChanged.count(), 2);
        screen.setWindow(nullptr);
        QCOMPARE(windowChanged.count(), 2);
        // Dropping the window emits both signals, as the ratio falls back to the application's.
        QCOMPARE(ratioChanged.count(), 3);
        emit window.screen()->geometryChanged(QRect());
        emit window.screenChanged(window.screen());
        // After the window is removed, neither its screen's signals nor its own screenChanged
        // reach the ratio, so the count stays at 3.
        QCOMPARE(ratioChanged.count(), 3);
    }

    void signalReturnValueCarriesAnswers() {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQml 2.15\nimport quillmark.base 1.0\n"
                          "QtObject {\n"
                          "  signal asked(SignalReturnValue answer)\n"
                          "  property SignalReturnValue value: SignalReturnValue {}\n"
                          "  onAsked: answer.set(\"accepted\", true)\n"
                          "  function ask() { asked(value); return value }\n"
                          "}\n",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QVariant answer;
        // A QML function's result comes back to C++ as a QVariant.
        QMetaObject::invokeMethod(root.get(), "ask", Q_RETURN_ARG(QVariant, answer));
        // Yields nullptr if the returned value is not a SignalReturnValue.
        auto* value = answer.value<Base::Qml::SignalReturnValue*>();
        QVERIFY(value);
        QCOMPARE(value->get("accepted"), QVariant(true));
        // A key that was never set reads as an invalid QVariant.
        QVERIFY(!value->get("never set").isValid());
        value->set("other", 3);
        // reset clears every key, both the one set in QML and the one set from C++.
        value->reset();
        QVERIFY(!value->get("accepted").isValid());
        QVERIFY(!value->get("other").isValid());
    }

private:
    // Held for the whole run, so the shared singleton lives on after each engine is destroyed.
    QSharedPointer<TestReachability> m_reachability;
};

QTEST_MAIN(QmlModuleTest)
#include "qml_module_test.moc"
