/*
 * Tests the QML helper types: the tooltip area's hover timer, the linear and slow-growth mappings,
 * the global cursor stack, errors from uncreatable types, singleton lifetimes, theme defaults and
 * the combo-box item's text conversion. create compiles QML snippets from in-memory source against
 * an engine given the resource import paths. singletonOf reaches a singleton through a property of
 * a small QtObject. A file-level MetaTypeInit registers the types before main runs. main builds
 * one QApplication and runs both test classes in turn, combining their results.
 */
#include "gui/qml/meta_type_init.h"

#include <cmath>
#include <limits>
#include <memory>

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QToolTip>
#include <QtTest>

#include "base/log.h"
#include "gui/combo_box_item_data.h"
#include "gui/qml/global_cursor_shape.h"
#include "gui/qml/linear_func.h"
#include "gui/qml/slow_growth_hyperbole.h"
#include "gui/qml/tooltip_area.h"
#include "gui/translator.h"

using Gui::Qml::LinearFunc;
using Gui::Qml::SlowGrowthHyperbole;
using Gui::Qml::TooltipArea;

namespace {

// Constructed during static initialisation, before the QApplication in main exists.
const Gui::Qml::MetaTypeInit registration;
// Wait limit in milliseconds for hover and tooltip events.
const int kGenerous = 60000;

// An engine as the window host sets one up: both modules' QML halves found
// through their resource import paths.
void addImportPaths(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/base/qml"));
    engine.addImportPath(QStringLiteral("qrc:/gui/qml"));
}

// Returns null when the component fails. The error text is filled in either way, and the caller
// owns the object.
std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& qml, QString* error = nullptr) {
    QQmlComponent component(&engine);
    // With an empty URL only module imports resolve, which is why the import paths must be added.
    component.setData(qml, QUrl());
    std::unique_ptr<QObject> object(component.create());
    if (error)
        *error = component.errorString();
    return object;
}

QObject* singletonOf(QQmlEngine& engine, const QByteArray& name) {
    // The holder is a throwaway object whose property reads the singleton. The holder is destroyed
    // on return; the singleton is not owned by it. Returns null if the snippet fails.
    auto holder = create(engine, "import QtQml 2.15\nimport quillmark.gui 1.0 as Gui\nQtObject { property QtObject "
                                 "service: Gui." + name + " }");
    return holder ? holder->property("service").value<QObject*>() : nullptr;
}

}  // namespace

// Reads the tool tip's timer, which the item keeps to itself.
class TooltipAreaTest : public QObject {
    Q_OBJECT

    static const QTimer& timerOf(const TooltipArea& area) { return area.m_timer; }

private slots:
    void showsItsTextOnceAfterASecondOfHovering() {
        QQuickView view;
        // An empty source leaves a bare content item to attach the area to.
        view.setSource(QUrl());
        view.resize(200, 200);
        auto* area = new TooltipArea(view.contentItem());
        area->setSize(QSizeF(100, 100));
        QSignalSpy textChanged(area, &TooltipArea::textChanged);
        area->setText("Hint");
        area->setText("Hint");
        // Setting the same text twice emits textChanged only once.
        QCOMPARE(textChanged.count(), 1);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, kGenerous));

        QSignalSpy hovered(area, &TooltipArea::containsMouseChanged);
        QTest::mouseMove(&view, QPoint(50, 50));
        // Waits for the enter notification before inspecting the timer it starts.
        QTRY_COMPARE_WITH_TIMEOUT(hovered.count(), 1, kGenerous);
        QVERIFY(area->containsMouse());
        const QTimer& timer = timerOf(*area);
        QVERIFY(timer.isActive());
        QVERIFY(timer.isSingleShot());
        // A one-second single-shot timer, so the tooltip appears once, a second after the pointer
        // enters.
        QCOMPARE(timer.interval(), 1000);

        // Leaving stops it, entering again starts the full second anew.
        QTest::mouseMove(&view, QPoint(150, 150));
        QTRY_COMPARE_WITH_TIMEOUT(hovered.count(), 2, kGenerous);
        QVERIFY(!area->containsMouse());
        QVERIFY(!timer.isActive());
        QVERIFY(!QToolTip::isVisible());
        QTest::mouseMove(&view, QPoint(60, 60));
        QTRY_COMPARE_WITH_TIMEOUT(hovered.count(), 3, kGenerous);
        QVERIFY(timer.isActive());

        // After the second elapses, the tooltip shows the text and the single-shot timer has
        // stopped.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), kGenerous);
        QCOMPARE(QToolTip::text(), QStringLiteral("Hint"));
        QVERIFY(!timer.isActive());
        // Hidden so that the next test starts with no tooltip.
        QToolTip::hideText();
    }

    void emptyTextShowsNothing() {
        TooltipArea area;
        QToolTip::hideText();
        // Waits until any tooltip left from before has gone, since hiding need not be immediate.
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), kGenerous);
        // Firing the timeout directly with the default empty text must show nothing.
        area.timeout();
        QVERIFY(!QToolTip::isVisible());
    }
};

class QmlHelpersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Base::Log::initialize({});
        // The translator singleton is set up here because singletonsPerEngineAndShared expects
        // Translator::instance to exist.
        Gui::Translator::initialize("Audrel", "en");
    }

    void linearFunc_data() {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // The rows fit x in 0..100 mapped onto a..b. For example, x 50 gives the middle, 20; for a
        // 30 and b 10, x 25 gives 30 - 0.25 * 20 = 25.
        QTest::newRow("10 to 30, middle") << 10.0 << 30.0 << 50.0 << 20.0;
        QTest::newRow("10 to 30, start") << 10.0 << 30.0 << 0.0 << 10.0;
        QTest::newRow("falling") << 30.0 << 10.0 << 25.0 << 25.0;
    }

    void linearFunc() {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, x);
        QFETCH(double, y);
        const LinearFunc mapping(a, b);
        QCOMPARE(mapping.map(x), y);
        // reverse must undo map exactly for these values.
        QCOMPARE(mapping.reverse(y), x);
    }

    void hyperboleGrowsSlowlyAndReverses() {
        const SlowGrowthHyperbole mapping(0, 100, 1);
        // QCOMPARE's relative tolerance fails for values near zero, so 1 is added to both sides.
        QCOMPARE(mapping.map(0) + 1, 1.0);  // exactly 0 up to rounding
        QVERIFY(std::abs(mapping.map(100) - 100) < 1e-9);
        // Below the straight line at the middle, because growth is slow at first.
        QVERIFY(mapping.map(50) < 50);
        for (double x : {0.0, 1.0, 25.0, 50.0, 75.0, 99.0, 100.0})
            QVERIFY2(std::abs(mapping.reverse(mapping.map(x)) - x) < 1e-9, qPrintable(QString::number(x)));
        // A larger c bends harder.
        QVERIFY(SlowGrowthHyperbole(0, 100, 4).map(50) < mapping.map(50));
    }

    void equalEndsGiveNotANumber() {
        // Default-constructed, its ends are equal, and both directions give NaN.
        const SlowGrowthHyperbole fromQml;
        QVERIFY(std::isnan(fromQml.map(50)));
        QVERIFY(std::isnan(fromQml.reverse(50)));
        // Equal ends make map constant at 5, while reverse divides by a zero span.
        const LinearFunc flat(5, 5);
        QCOMPARE(flat.map(50), 5.0);
        QVERIFY(!std::isfinite(flat.reverse(7)));
    }

    void writesWithinEpsilonAreSilent() {
        SlowGrowthHyperbole hyperbole(0, 100, 1);
        LinearFunc linear(10, 30);
        const double before = hyperbole.map(50);
        QSignalSpy a(&hyperbole, &SlowGrowthHyperbole::aChanged);
        QSignalSpy b(&hyperbole, &SlowGrowthHyperbole::bChanged);
        QSignalSpy c(&hyperbole, &SlowGrowthHyperbole::cChanged);
        QSignalSpy linearA(&linear, &LinearFunc::aChanged);
        // Half of machine epsilon. Each write below differs from the current value by at most
        // this; 1 + tiny and 10 + tiny even round to the same double.
        const double tiny = std::numeric_limits<double>::epsilon() / 2;
        hyperbole.setA(tiny);
        hyperbole.setB(100);
        hyperbole.setC(1 + tiny);
        linear.setA(10 + tiny);
        QCOMPARE(a.count() + b.count() + c.count() + linearA.count(), 0);
        // map(50) still compares equal to the value before the writes.
        QCOMPARE(hyperbole.map(50), before);
        // Just past epsilon counts as a change.
        hyperbole.setA(std::numeric_limits<double>::epsilon() * 2);
        QCOMPARE(a.count(), 1);
    }

    void cursorIsPushedAndPopped() {
        Gui::Qml::GlobalCursorShape cursor;
        // No override cursor at the start, so the stack can be followed from empty.
        QVERIFY(!QGuiApplication::overrideCursor());
        cursor.setGlobalCursorShape(Qt::PointingHandCursor);
        cursor.setGlobalCursorShape(Qt::IBeamCursor);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
        cursor.restoreCursorShape();
        // Restoring pops one level, back to the shape pushed before.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        cursor.restoreCursorShape();
        QVERIFY(!QGuiApplication::overrideCursor());
        // A restore with nothing pushed is tolerated and still leaves no override cursor.
        cursor.restoreCursorShape();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void uncreatableTypesGiveTheirReason_data() {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("reason");
        QTest::newRow("QAction") << QByteArray("import quillmark.gui 1.0\nQAction {}") << "Cant'create QAction!";
        QTest::newRow("ListModelWithIndex") << QByteArray("import quillmark.base 1.0\nListModelWithIndex {}")
                                            << "Cant'create ListModelWithIndex!";
    }

    void uncreatableTypesGiveTheirReason() {
        QFETCH(QByteArray, qml);
        QFETCH(QString, reason);
        QQmlEngine engine;
        addImportPaths(engine);
        QString error;
        // Creation fails, and the error text includes the reason given at registration.
        QVERIFY(!create(engine, qml, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    void singletonsPerEngineAndShared() {
        QPointer<QObject> translator;
        QPointer<QObject> extras;
        {
            QQmlEngine first;
            QQmlEngine second;
            // Each engine must get its own MacExtras, MacScrollStyle and GlobalCursorShape.
            for (const QByteArray name : {"MacExtras", "MacScrollStyle", "GlobalCursorShape"}) {
                QObject* mine = singletonOf(first, name);
                QVERIFY2(mine && mine != singletonOf(second, name), name.constData());
            }
            extras = singletonOf(first, "MacExtras");
            translator = singletonOf(first, "Translator");
            // Translator resolves to the process-wide instance in every engine.
            QCOMPARE(translator.data(), static_cast<QObject*>(Gui::Translator::instance()));
            QCOMPARE(singletonOf(second, "Translator"), translator.data());
        }
        // The per-engine singleton is destroyed with its engine, while the shared translator
        // outlives both.
        QVERIFY(!extras);
        QVERIFY(translator);
    }

    // Without a theme component the theme keeps its own palette and metrics.
    void themeWithoutThemeContext() {
        QQmlEngine engine;
        addImportPaths(engine);
        QString error;
        auto probe = create(engine,
                            "import QtQml 2.15\nimport quillmark.gui 1.0 as Gui\n"
                            "QtObject { property QtObject palette: Gui.Theme.palette\n"
                            "  property QtObject metrics: Gui.Theme.textMetrics }",
                            &error);
        QVERIFY2(probe, qPrintable(error));
        auto* palette = probe->property("palette").value<QObject*>();
        auto* metrics = probe->property("metrics").value<QObject*>();
        QVERIFY(palette && metrics);
        // The expected values come from the application palette: its base colour, and dark
        // whenever that base is not white.
        const QColor base = QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
        QCOMPARE(palette->property("baseColor").value<QColor>(), base);
        QCOMPARE(palette->property("darkTheme").toBool(), base != QColor("#ffffff"));
        // Default metrics without a theme context: pixel size 8 and correction 1.
        QCOMPARE(metrics->property("pixelSize").toInt(), 8);
        QCOMPARE(metrics->property("pixelSizeCorrection").toInt(), 1);
    }

    void comboBoxItemDataReadsAsItsText() {
        Gui::ComboBoxItemData data;
        // Defaults: enabled and not a separator.
        QVERIFY(data.enabled);
        QVERIFY(!data.separator);
        data.text = "MP3";
        data.value = 0;
        QCOMPARE(QVariant::fromValue(data).toString(), QStringLiteral("MP3"));
    }
};

int main(int argc, char** argv) {
    // QToolTip and the override cursor need an application object, and qExec does not create one.
    QApplication app(argc, argv);
    int status = 0;
    {
        QmlHelpersTest helpers;
        // qExec returns non-zero on failure, and OR keeps any failure non-zero.
        status |= QTest::qExec(&helpers, argc, argv);
    }
    {
        TooltipAreaTest tooltip;
        status |= QTest::qExec(&tooltip, argc, argv);
    }
    return status;
}

#include "qml_helpers_test.moc"
