/*
 * Maps along y = (b - a) / ((m - x) · c) + n, where recompute derives the pole m and the shift n
 * from a, b and c. Each setter stores its value, signals, and then recomputes.
 */
#include "gui/qml/slow_growth_hyperbole.h"

#include <cmath>

namespace Gui {
namespace Qml {

// The defaults a = b = 0 and c = 1 make recompute divide zero by zero, so map gives not-a-number
// until a and b differ.
SlowGrowthHyperbole::SlowGrowthHyperbole(QObject* parent) : SlowGrowthHyperbole(0, 0, 1, parent) {}

SlowGrowthHyperbole::SlowGrowthHyperbole(double a, double b, double c, QObject* parent)
    : RangeFunction(parent), m_a(a), m_b(b), m_c(c) {
    recompute();
}

double SlowGrowthHyperbole::map(double x) const {
    // With a = 0, b = 100 and c = 1, m ≈ 100.99 and n ≈ -0.99, so x = 0 gives 0, x = 50 gives
    // about 0.97 and x = 100 gives 100.
    return (m_b - m_a) / ((m_m - x) * m_c) + m_n;
}

double SlowGrowthHyperbole::reverse(double y) const {
    // This solves map for x; a y equal to the shift n divides by zero, because the curve never
    // reaches that value.
    return m_m - (m_b - m_a) / ((y - m_n) * m_c);
}

double SlowGrowthHyperbole::a() const {
    return m_a;
}

// Handlers of the change signals still see the previous pole and shift.
void SlowGrowthHyperbole::setA(double a) {
    if (!assign(m_a, a))
        return;
    emit aChanged();
    recompute();
}

double SlowGrowthHyperbole::b() const {
    return m_b;
}

void SlowGrowthHyperbole::setB(double b) {
    if (!assign(m_b, b))
        return;
    emit bChanged();
    recompute();
}

double SlowGrowthHyperbole::c() const {
    return m_c;
}

void SlowGrowthHyperbole::setC(double c) {
    if (!assign(m_c, c))
        return;
    emit cChanged();
    recompute();
}

void SlowGrowthHyperbole::recompute() {
    const double range = m_b - m_a;
    const double s = std::sqrt(1 / m_c + 25);
    // m and n are chosen so that map(0) = a and map(100) = b, as the worked numbers for map show.
    m_m = 10 * range / (m_c * (5 * m_a + range * s - 5 * m_b));
    m_n = (5 * m_b + 5 * m_a - range * s) / 10;
}

}  // namespace Qml
}  // namespace Gui
