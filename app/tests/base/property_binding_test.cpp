/*
 * Tests PropertyBinding, which copies a property of a source object into a property of a
 * destination object in one of three modes, optionally through a PropertyValueConverter. Each test
 * builds TitledItem or ReportingItem ends, constructs a binding (destination first, then source),
 * changes one end and compares the titles and the titleChanged signals counted by QSignalSpy. Each
 * function ending in _data fills rows that QtTest runs through its namesake, which reads them back
 * with QFETCH in column order.
 */
#include "base/property_binding.h"

#include <memory>

#include <QSignalSpy>
#include <QtTest>

#include "base/property_value_converter.h"
#include "test_objects.h"

using Base::PropertyBinding;
using Base::PropertyValueConverter;
using basetest::ReportingItem;
using basetest::TitledItem;

// Without this declaration the Mode column could not be added with addColumn nor read with QFETCH.
Q_DECLARE_METATYPE(PropertyBinding::Mode)

namespace {

// Upper case on the way to the destination, lower case on the way back; "skip" writes nothing.
class CaseConverter : public PropertyValueConverter {
public:
    QVariant convert(const QObject*, const QString&, const QVariant& value) const override {
        // An invalid QVariant is the converter's way of saying that nothing should be written; the
        // "nothing to write" rows rely on that.
        return value.toString() == "skip" ? QVariant() : QVariant(value.toString().toUpper());
    }
    QVariant convertBack(QObject*, const QString&, const QVariant& value) const override {
        // Only the upper-case spelling is skipped on the way back, so a lower-case "skip" typed
        // into the destination would still be lowered and written.
        return value.toString() == "SKIP" ? QVariant() : QVariant(value.toString().toLower());
    }
};

}  // namespace

class PropertyBindingTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first row of any test function.
    void initTestCase() { basetest::registerMetaTypes(); }

    // At construction OneWay and TwoWay copy the source's "s" into the destination, while
    // OneWayToSource copies the destination's "d" into the source. A change on the end a mode does
    // not follow leaves the other end as it was: for example, OneWay with the destination set to
    // "new" gives {"s", "new"}.
    void modes_data() {
        QTest::addColumn<PropertyBinding::Mode>("mode");
        QTest::addColumn<QString>("changed");
        // Titles of source and destination after construction and after the change.
        QTest::addColumn<QStringList>("atStart");
        QTest::addColumn<QStringList>("afterChange");

        QTest::newRow("one way, source changes")
            << PropertyBinding::OneWay << "source" << QStringList{"s", "s"} << QStringList{"new", "new"};
        QTest::newRow("one way, destination changes")
            << PropertyBinding::OneWay << "destination" << QStringList{"s", "s"} << QStringList{"s", "new"};
        QTest::newRow("to source, destination changes")
            << PropertyBinding::OneWayToSource << "destination" << QStringList{"d", "d"}
            << QStringList{"new", "new"};
        QTest::newRow("to source, source changes")
            << PropertyBinding::OneWayToSource << "source" << QStringList{"d", "d"} << QStringList{"new", "d"};
        QTest::newRow("two way, source changes")
            << PropertyBinding::TwoWay << "source" << QStringList{"s", "s"} << QStringList{"new", "new"};
        QTest::newRow("two way, destination changes")
            << PropertyBinding::TwoWay << "destination" << QStringList{"s", "s"} << QStringList{"new", "new"};
    }

    // Each change crosses at most once in each direction: no endless exchange.
    void modes() {
        QFETCH(PropertyBinding::Mode, mode);
        QFETCH(QString, changed);
        QFETCH(QStringList, atStart);
        QFETCH(QStringList, afterChange);
        TitledItem source("s");
        TitledItem destination("d");
        // The destination comes first, so the mode names read from the source's side.
        PropertyBinding binding(&destination, "title", &source, "title", mode);
        QCOMPARE((QStringList{source.title(), destination.title()}), atStart);
        QSignalSpy sourceChanges(&source, &TitledItem::titleChanged);
        QSignalSpy destinationChanges(&destination, &TitledItem::titleChanged);

        (changed == "source" ? source : destination).setTitle("new");

        QCOMPARE((QStringList{source.title(), destination.title()}), afterChange);
        // The source emits only when the binding actually changed it. In "to source, destination
        // changes" it goes from "d" to "new" and emits once; in "one way, destination changes" it
        // stays at "s" and emits nothing. An exact count of 1 also proves that TwoWay did not echo
        // the value back and forth.
        QCOMPARE(sourceChanges.count(), source.title() == atStart.at(0) ? 0 : 1);
        // Writes into the destination are silent; only its own change is heard.
        QCOMPARE(destinationChanges.count(), changed == "destination" ? 1 : 0);
    }

    void reportingSource_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bound property") << "title" << "new";
        // The generic signal names a different property here, so the destination keeps the "s"
        // copied at construction.
        QTest::newRow("other property") << "note" << "s";
    }

    // A source without notify signal is followed through its generic signal.
    void reportingSource() {
        QFETCH(QString, property);
        QFETCH(QString, expected);
        ReportingItem source("s");
        TitledItem destination;
        PropertyBinding binding(&destination, "title", &source, "title", PropertyBinding::OneWay);

        // setProperty takes the name as a C string, hence the conversion to Latin-1 bytes.
        source.setProperty(property.toLatin1().constData(), "new");

        QCOMPARE(destination.title(), expected);
    }

    void reportingDestination() {
        TitledItem source("s");
        ReportingItem destination;
        PropertyBinding binding(&destination, "title", &source, "title", PropertyBinding::TwoWay);
        // The initial copy still goes from source to destination, even though the destination is
        // the ReportingItem.
        QCOMPARE(destination.title(), QStringLiteral("s"));

        destination.setTitle("back");

        QCOMPARE(source.title(), QStringLiteral("back"));
    }

    void converter_data() {
        QTest::addColumn<PropertyBinding::Mode>("mode");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");

        // Each row holds the mode, the end that is changed, the value written there, and the
        // expected {source, destination} titles afterwards.
        QTest::newRow("converted") << PropertyBinding::OneWay << "source" << "new" << QStringList{"new", "NEW"};
        QTest::newRow("converted back") << PropertyBinding::OneWayToSource << "destination" << "BACK"
                                        << QStringList{"back", "BACK"};
        // "skip" converts to nothing, so the destination keeps "S", the upper-cased "s" it
        // received at construction.
        QTest::newRow("nothing to write") << PropertyBinding::OneWay << "source" << "skip"
                                          << QStringList{"skip", "S"};
        // "SKIP" converts back to nothing, so the source keeps "d", the lowered "D" it received at
        // construction.
        QTest::newRow("nothing to write back") << PropertyBinding::OneWayToSource << "destination" << "SKIP"
                                               << QStringList{"d", "SKIP"};
    }

    void converter() {
        QFETCH(PropertyBinding::Mode, mode);
        QFETCH(QString, changed);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        TitledItem source("s");
        TitledItem destination("D");
        CaseConverter converter;
        PropertyBinding binding(&destination, "title", &source, "title", mode, &converter);
        // The converter already applies to the first copy: "D" arrives as "d" on the source, and
        // "s" arrives as "S" on the destination.
        if (mode == PropertyBinding::OneWayToSource)
            QCOMPARE(source.title(), QStringLiteral("d"));
        else
            QCOMPARE(destination.title(), QStringLiteral("S"));

        (changed == "source" ? source : destination).setTitle(value);

        QCOMPARE((QStringList{source.title(), destination.title()}), expected);
    }

    // A caller's converter that has gone is no longer used: values pass unchanged.
    void converterGoneFirst() {
        TitledItem source("s");
        TitledItem destination;
        auto converter = std::make_unique<CaseConverter>();
        PropertyBinding binding(&destination, "title", &source, "title", PropertyBinding::OneWay, converter.get());
        // With the converter still present, "plain" would arrive as "PLAIN".
        converter.reset();

        source.setTitle("plain");

        QCOMPARE(destination.title(), QStringLiteral("plain"));
    }

    void destroyedEnds_data() {
        QTest::addColumn<QString>("destroyed");
        QTest::newRow("source") << "source";
        QTest::newRow("destination") << "destination";
    }

    void destroyedEnds() {
        QFETCH(QString, destroyed);
        auto source = std::make_unique<TitledItem>("s");
        auto destination = std::make_unique<TitledItem>("d");
        PropertyBinding binding(destination.get(), "title", source.get(), "title", PropertyBinding::TwoWay);

        (destroyed == "source" ? source : destination).reset();
        TitledItem* survivor = source ? source.get() : destination.get();
        survivor->setTitle("alone");

        QCOMPARE(survivor->title(), QStringLiteral("alone"));
        // The update calls report through their result whether anything was written; with one end
        // gone, neither can write.
        QVERIFY(!binding.updateDestination());
        QVERIFY(!binding.updateSource());
    }

    void bindingGoneFirst() {
        TitledItem source("s");
        TitledItem destination("d");
        {
            // The binding ends with this scope, before the source changes.
            PropertyBinding binding(&destination, "title", &source, "title", PropertyBinding::OneWay);
        }
        source.setTitle("later");
        // The destination keeps the title it was given at construction, so nothing from the later
        // change reached it.
        QCOMPARE(destination.title(), QStringLiteral("s"));
    }

    // A property without notify signal on an ordinary object is copied once only.
    void unwatchedPropertyCopiedOnce() {
        TitledItem source;
        source.setText("first");
        TitledItem destination;
        PropertyBinding binding(&destination, "text", &source, "text", PropertyBinding::OneWay);
        QCOMPARE(destination.text(), QStringLiteral("first"));

        source.setText("second");

        QCOMPARE(destination.text(), QStringLiteral("first"));
        // An explicit update is the only way to refresh this property after the first copy, and it
        // returns true when it wrote.
        QVERIFY(binding.updateDestination());
        QCOMPARE(destination.text(), QStringLiteral("second"));
    }

    // A name the class does not have reads nothing and writes nothing, not even a dynamic property.
    void unknownProperty() {
        TitledItem source("s");
        TitledItem destination("d");
        // One binding names an unknown destination property, the other an unknown source property.
        PropertyBinding toUnknown(&destination, "missing", &source, "title", PropertyBinding::OneWay);
        PropertyBinding fromUnknown(&destination, "title", &source, "missing", PropertyBinding::OneWay);

        QVERIFY(!toUnknown.updateDestination());
        QVERIFY(!fromUnknown.updateDestination());
        QCOMPARE(destination.title(), QStringLiteral("d"));
        // A plain QObject::setProperty with an unknown name would add a dynamic property; the
        // binding must not create one.
        QVERIFY(destination.dynamicPropertyNames().isEmpty());
    }

    void blockedDestinationStaysBlocked_data() {
        QTest::addColumn<bool>("blockedBefore");
        QTest::newRow("blocked") << true;
        QTest::newRow("not blocked") << false;
    }

    void blockedDestinationStaysBlocked() {
        QFETCH(bool, blockedBefore);
        TitledItem source("s");
        TitledItem destination("d");
        destination.blockSignals(blockedBefore);
        PropertyBinding binding(&destination, "title", &source, "title", PropertyBinding::OneWay);

        source.setTitle("new");

        QCOMPARE(destination.title(), QStringLiteral("new"));
        // The destination was written silently, yet afterwards it must be blocked or unblocked
        // exactly as it was before the write.
        QCOMPARE(destination.signalsBlocked(), blockedBefore);
    }
};

// The test class is declared in this .cpp file, so its moc output is included at the end.
QTEST_GUILESS_MAIN(PropertyBindingTest)
#include "property_binding_test.moc"
