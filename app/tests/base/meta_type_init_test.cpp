/*
 * Checks that building the application object registers the library's meta-types with Qt by name.
 * A custom main first proves one of them was not registered before QCoreApplication exists. It
 * then runs slots that look up each name and round-trip one value through QVariant.
 */
#include "base/meta_type_init.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QtTest>

#include "base/list_changed_signal_args.h"

// Before the application object exists, nothing of the library is registered;
// its construction registers everything at once.
class MetaTypeInitTest : public QObject {
    Q_OBJECT

private slots:
    void registered_data() {
        QTest::addColumn<QByteArray>("name");
        for (const char* name :
             {"Base::PropertyBinding::Mode", "Base::ListChangedSignalArgs", "Base::ListChangedSignalArgs::Action",
              "Base::Platform::Architecture", "Base::Platform::WindowsVersion", "Base::PropertyChangedSignalArgs",
              "Base::SignalArgs", "Base::NotifyListModel::Role", "Base::NotifySelectionModel::NotifySelectionFlags",
              "Base::Platform::MacVersion"})
            QTest::newRow(name) << QByteArray(name);
    }

    void registered() {
        QFETCH(QByteArray, name);
        // QMetaType::type answers UnknownType for a name never registered; the name becomes the
        // failure message.
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name.constData());
    }

    void queuedValue() {
        // Built with no list pointer and the Move action, so the action is the value to check
        // after the round trip.
        const QVariant value = QVariant::fromValue(Base::ListChangedSignalArgs(nullptr, Base::ListChangedSignalArgs::Move));
        // The variant carries the registered user type under its library name.
        QCOMPARE(value.userType(), QMetaType::type("Base::ListChangedSignalArgs"));
        // A second MetaTypeInit must leave the existing registration and the stored value as they
        // were.
        Base::MetaTypeInit another;  // adds nothing
        QCOMPARE(value.value<Base::ListChangedSignalArgs>().action(), Base::ListChangedSignalArgs::Move);
    }
};

// Exit code 3 separates an early registration from the tests' own results.
int main(int argc, char** argv) {
    // Nothing may register these before the application object does.
    if (QMetaType::type("Base::ListChangedSignalArgs") != QMetaType::UnknownType)
        return 3;
    // Building this object is what registers the types, so it must come before the test object
    // runs anything.
    QCoreApplication app(argc, argv);
    MetaTypeInitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "meta_type_init_test.moc"
