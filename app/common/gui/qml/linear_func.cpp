/*
 * Maps slider positions linearly onto [a, b] and back, and its setters emit a signal only on a
 * change larger than the double epsilon.
 */
#include "gui/qml/linear_func.h"

namespace Gui {
namespace Qml {

LinearFunc::LinearFunc(QObject* parent) : RangeFunction(parent) {}

LinearFunc::LinearFunc(double a, double b, QObject* parent) : RangeFunction(parent), m_a(a), m_b(b) {}

double LinearFunc::map(double x) const {
    // With a = 10 and b = 30, x = 50 gives 20 × 50 / 100 + 10 = 20.
    return (m_b - m_a) * x / 100 + m_a;
}

double LinearFunc::reverse(double y) const {
    // This is the inverse of map: with the same bounds, y = 20 gives 10 × 100 / 20 = 50.
    return (y - m_a) * 100 / (m_b - m_a);
}

double LinearFunc::a() const {
    return m_a;
}

void LinearFunc::setA(double a) {
    if (assign(m_a, a))
        emit aChanged();
}

double LinearFunc::b() const {
    return m_b;
}

void LinearFunc::setB(double b) {
    if (assign(m_b, b))
        emit bChanged();
}

}  // namespace Qml
}  // namespace Gui
