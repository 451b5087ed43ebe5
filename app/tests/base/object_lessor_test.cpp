/*
 * Tests an ObjectLessor that lends one QObject to one borrower at a time. A new borrower gets the
 * object if nobody holds it, or if the current holder agrees when asked through
 * releaseLeasableObject. Borrower is a scripted IObjectLessee that counts the questions it gets
 * and remembers which lessor asked. Because the lessor's record is not read directly, the tests
 * find who it holds by making a later lease and seeing who is asked. They also cover voluntary
 * release, release from inside the question, and the single question asked at destruction.
 */
#include "base/object_lessor.h"

#include <QtTest>

#include "base/i_object_lessee.h"

using Base::IObjectLessee;
using Base::ObjectLessor;

namespace {

// A borrower that answers as told and counts how often it was asked.
class Borrower : public IObjectLessee {
public:
    // letsGo fixes the answer to every question and can be changed during a test.
    explicit Borrower(bool letsGo = true) : letsGo(letsGo) {}

    // Counts each question and returns letsGo as the holder's decision.
    bool releaseLeasableObject(ObjectLessor* lessor) override {
        ++asked;
        lastLessor = lessor;
        if (letsGo)
            held = nullptr;
        return letsGo;
    }

    bool letsGo;
    int asked = 0;
    ObjectLessor* lastLessor = nullptr;
    QObject* held = nullptr;
};

}  // namespace

class ObjectLessorTest : public QObject {
    Q_OBJECT

private slots:
    void lease_data() {
        QTest::addColumn<bool>("holderLetsGo");
        QTest::addColumn<bool>("sameBorrower");
        QTest::addColumn<bool>("objectAlive");
        QTest::addColumn<bool>("granted");
        // Who holds the object afterwards: "holder", "other" or "nobody".
        QTest::addColumn<QString>("holdsAfter");

        // Columns: whether the first holder agrees, whether it asks again itself, whether the
        // object is still alive, whether the second lease is granted, and who is recorded
        // afterwards.
        QTest::newRow("holder lets go") << true << false << true << true << "other";
        QTest::newRow("holder refuses") << false << false << true << false << "holder";
        // Even a holder asking again is asked first; it gets the object only if it agrees.
        QTest::newRow("holder asks again") << true << true << true << true << "holder";
        QTest::newRow("holder asks again, refuses itself") << false << true << true << false << "holder";
        // The holder agrees, but the lease still fails because the object is gone, and afterwards
        // nobody is recorded.
        QTest::newRow("object gone") << true << false << false << false << "nobody";
    }

    void lease() {
        QFETCH(bool, holderLetsGo);
        QFETCH(bool, sameBorrower);
        QFETCH(bool, objectAlive);
        QFETCH(bool, granted);
        QFETCH(QString, holdsAfter);
        // On the heap so the object-gone row can delete it mid-test.
        auto object = new QObject;
        // The borrowers outlive the lessor, which asks the one it records at its end.
        Borrower holder(holderLetsGo);
        Borrower other;
        // Refuses, so its lease only probes who is recorded and changes nothing.
        Borrower third(false);
        ObjectLessor lessor(object);
        Borrower& asker = sameBorrower ? holder : other;
        // The first lease of a free object is granted without asking anyone.
        QCOMPARE(lessor.leaseObject(&holder), object);
        QCOMPARE(holder.asked, 0);
        if (!objectAlive)
            delete object;

        QObject* lent = lessor.leaseObject(&asker);

        QCOMPARE(lent, granted ? object : nullptr);
        QCOMPARE(holder.asked, 1);
        QCOMPARE(holder.lastLessor, &lessor);
        // Whoever the lessor records now is the one it asks when a third party comes.
        const int holderAsked = holder.asked;
        const int otherAsked = other.asked;
        lessor.leaseObject(&third);
        // The borrower that the third lease asks is the one the lessor had recorded.
        const bool holderRecorded = holder.asked > holderAsked;
        const bool otherRecorded = other.asked > otherAsked;
        QCOMPARE(holderRecorded, holdsAfter == "holder");
        QCOMPARE(otherRecorded, holdsAfter == "other");
        if (objectAlive)
            delete object;
    }

    void release_data() {
        QTest::addColumn<bool>("byHolder");
        QTest::addColumn<bool>("letsGo");
        QTest::addColumn<int>("holderAsked");
        QTest::addColumn<bool>("stillHeld");

        // Release by the holder goes through releaseLeasableObject, so the holder is asked once;
        // if it refuses, it keeps the object.
        QTest::newRow("holder gives back") << true << true << 1 << false;
        QTest::newRow("holder keeps it after all") << true << false << 1 << true;
        // A release by a borrower that holds nothing is ignored, and nobody is asked.
        QTest::newRow("someone else") << false << true << 0 << true;
    }

    void release() {
        QFETCH(bool, byHolder);
        QFETCH(bool, letsGo);
        QFETCH(int, holderAsked);
        QFETCH(bool, stillHeld);
        QObject object;
        Borrower holder(letsGo);
        Borrower stranger;
        Borrower newcomer;
        ObjectLessor lessor(&object);
        lessor.leaseObject(&holder);

        lessor.releaseObject(byHolder ? &holder : &stranger);

        QCOMPARE(holder.asked, holderAsked);
        QCOMPARE(stranger.asked, 0);
        // A newcomer gets the object at once when nobody holds it; else the holder is asked.
        holder.letsGo = false;
        QCOMPARE(lessor.leaseObject(&newcomer), stillHeld ? nullptr : &object);
        QCOMPARE(holder.asked, holderAsked + (stillHeld ? 1 : 0));
    }

    // The borrower may give the object back from inside the question.
    void borrowerReleasesWhileAsked() {
        QObject object;
        class Polite : public IObjectLessee {
        public:
            // Calls releaseObject while being asked, which asks this borrower again; inside stops
            // that from repeating forever.
            bool releaseLeasableObject(ObjectLessor* lessor) override {
                if (!inside) {
                    inside = true;
                    lessor->releaseObject(this);
                }
                return true;
            }
            bool inside = false;
        } polite;
        Borrower next;
        ObjectLessor lessor(&object);
        lessor.leaseObject(&polite);

        // The lessor must accept the nested release and grant the object to the next borrower.
        QCOMPARE(lessor.leaseObject(&next), &object);
    }

    void destructionAsksTheHolderOnce_data() {
        QTest::addColumn<bool>("letsGo");
        QTest::newRow("lets go") << true;
        QTest::newRow("refuses") << false;
    }

    void destructionAsksTheHolderOnce() {
        QFETCH(bool, letsGo);
        QObject object;
        Borrower holder(letsGo);
        Borrower former;
        {
            ObjectLessor lessor(&object);
            lessor.leaseObject(&former);
            lessor.releaseObject(&former);
            lessor.leaseObject(&holder);
        }
        // Destruction asks the current holder exactly once, whatever it answers.
        QCOMPARE(holder.asked, 1);
        // former's single question came from its own release, not from the lessor's destruction.
        QCOMPARE(former.asked, 1);
    }
};

QTEST_GUILESS_MAIN(ObjectLessorTest)
#include "object_lessor_test.moc"
