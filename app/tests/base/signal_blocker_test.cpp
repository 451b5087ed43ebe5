/*
 * Checks that Base::SignalBlocker blocks an object's signals while it lives and then restores the
 * object's earlier blocked state, also when blockers nest or the object was blocked beforehand. A
 * QSignalSpy on objectNameChanged counts the emissions inside and after the scope. A second case
 * expects that a blocker may outlive its object and may take a null pointer.
 */
#include "base/signal_blocker.h"

#include <memory>

#include <QSignalSpy>
#include <QtTest>

using Base::SignalBlocker;

class SignalBlockerTest : public QObject {
    Q_OBJECT

private slots:
    void restoresTheFormerState_data() {
        QTest::addColumn<bool>("blockedBefore");
        QTest::addColumn<int>("nesting");

        QTest::newRow("unblocked") << false << 1;
        QTest::newRow("blocked by its owner") << true << 1;
        QTest::newRow("nested") << false << 2;
    }

    // Blocked inside the scope; afterwards as it was before, also when blocked by someone else.
    void restoresTheFormerState() {
        QFETCH(bool, blockedBefore);
        QFETCH(int, nesting);
        QObject object;
        object.blockSignals(blockedBefore);
        QSignalSpy spy(&object, &QObject::objectNameChanged);
        {
            SignalBlocker outer(&object);
            {
                // The unique_ptr lets one path cover one and two levels; when the inner blocker
                // ends, the outer one must still keep the object blocked.
                std::unique_ptr<SignalBlocker> inner;
                if (nesting > 1)
                    inner = std::make_unique<SignalBlocker>(&object);
                object.setObjectName("inner");
            }
            QVERIFY(object.signalsBlocked());
            object.setObjectName("outer");
        }

        QCOMPARE(spy.count(), 0);
        QCOMPARE(object.signalsBlocked(), blockedBefore);
        object.setObjectName("after");
        // One emission after the scope is expected only when the object started out unblocked.
        QCOMPARE(spy.count(), blockedBefore ? 0 : 1);
    }

    void objectDestroyedInsideTheScope() {
        auto object = new QObject;
        {
            SignalBlocker blocker(object);
            delete object;
        }
        SignalBlocker nothing(nullptr);
    }
};

QTEST_GUILESS_MAIN(SignalBlockerTest)
#include "signal_blocker_test.moc"
