/*
 * Checks the Gui::About gadget, whose name, version and company are expected to echo the values
 * set on QCoreApplication in initTestCase, with the stage given at construction appended to the
 * version after a space. The properties are read through the static meta-object, and each one must
 * be constant and read-only.
 */
#include "gui/about.h"

#include <QCoreApplication>
#include <QDate>
#include <QMetaProperty>
#include <QtTest>

using Gui::About;

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCoreApplication::setApplicationName("Audrel");
        QCoreApplication::setApplicationVersion("3.0.1.936");
        QCoreApplication::setOrganizationName("Quillmark Labs");
    }

    // Read through the meta-object, as QML reads the gadget.
    void properties_data() {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("version");

        QTest::newRow("with a stage") << "beta" << "3.0.1.936 beta";
        QTest::newRow("without a stage") << "" << "3.0.1.936";
    }

    void properties() {
        QFETCH(QString, stage);
        QFETCH(QString, version);

        const About about(stage);
        const QMetaObject& meta = About::staticMetaObject;
        auto read = [&](const char* name) {
            const QMetaProperty property = meta.property(meta.indexOfProperty(name));
            // QVERIFY returns from the function that encloses it, so it sits in a lambda that is
            // called at once and returns void; in the outer lambda, which returns a QString, it
            // would not compile.
            [&] { QVERIFY(property.isConstant() && !property.isWritable()); }();
            return property.readOnGadget(&about).toString();
        };
        QCOMPARE(read("name"), QString("Audrel"));
        QCOMPARE(read("version"), version);
        // years is expected to hold only the current year, so this check follows the calendar date
        // of the run.
        QCOMPARE(read("years"), QString::number(QDate::currentDate().year()));
        QCOMPARE(read("company"), QString("Quillmark Labs"));
        QCOMPARE(read("stage"), stage);
    }

    void followsTheApplicationObject() {
        const About about("rc");
        // Both the copy and the original are expected to read the version live from the
        // application object, not from a snapshot taken when they were built.
        const About copy = about;
        QCoreApplication::setApplicationVersion("3.1");
        QCOMPARE(copy.version(), QString("3.1 rc"));
        QCOMPARE(About().stage(), QString());
        // Restores the version set in initTestCase, so slots that run after this one see it.
        QCoreApplication::setApplicationVersion("3.0.1.936");
    }
};

QTEST_GUILESS_MAIN(AboutTest)
#include "about_test.moc"
