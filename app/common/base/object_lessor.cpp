#include "base/object_lessor.h"

#include "base/i_object_lessee.h"

namespace Base {

ObjectLessor::ObjectLessor(QObject* object, QObject* parent) : QObject(parent), m_object(object) {}

ObjectLessor::~ObjectLessor() {
    if (m_lessee)
        m_lessee->releaseLeasableObject(this);
}

QObject* ObjectLessor::leaseObject(IObjectLessee* lessee) {
    if (m_lessee) {
        // The answer may come after the borrower already gave the object back from inside the call.
        if (m_lessee->releaseLeasableObject(this))
            m_lessee = nullptr;
        else if (m_lessee)
            return nullptr;
    }
    if (!m_object)
        return nullptr;
    m_lessee = lessee;
    return m_object.data();
}

void ObjectLessor::releaseObject(IObjectLessee* lessee) {
    if (!lessee || lessee != m_lessee)
        return;
    if (m_lessee->releaseLeasableObject(this))
        m_lessee = nullptr;
}

}  // namespace Base
