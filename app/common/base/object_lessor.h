#pragma once
// Lends one shared object to one borrower at a time. A new lease first asks the
// current borrower to let go; while it refuses, nobody else gets the object.
// The lessor does not own the object.

#include <QObject>
#include <QPointer>

namespace Base {

class IObjectLessee;

class ObjectLessor : public QObject {
    Q_OBJECT

public:
    ObjectLessor(QObject* object, QObject* parent = nullptr);
    // A borrower still recorded is asked once to let go, whatever it answers.
    ~ObjectLessor() override;

    // The object, or null when the lease is refused or the object is gone.
    QObject* leaseObject(IObjectLessee* lessee);
    // A borrower gives the object back; a call from anyone else changes nothing.
    void releaseObject(IObjectLessee* lessee);

private:
    QPointer<QObject> m_object;
    IObjectLessee* m_lessee = nullptr;
};

}  // namespace Base
