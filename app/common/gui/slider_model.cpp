/*
 * Holds a slider value and its bounds, treating any change under kTolerance as none. Moving a
 * bound past the value by more than the tolerance snaps the value onto that bound; setValue itself
 * never clamps.
 */
#include "gui/slider_model.h"

#include <cmath>

namespace Gui {

namespace {

constexpr double kTolerance = 0.1;

bool near(double a, double b) {
    return std::abs(a - b) < kTolerance;
}

}  // namespace

SliderModel::SliderModel(double min, double max, double value, QObject* parent)
    : QObject(parent), m_min(min), m_max(max), m_value(value) {}

double SliderModel::min() const {
    return m_min;
}

double SliderModel::max() const {
    return m_max;
}

double SliderModel::value() const {
    return m_value;
}

void SliderModel::setMin(double min) {
    if (near(min, m_min))
        return;
    m_min = min;
    emit minChanged();
    // E.g. when min moves to 5, a value of 4.95 stays as it is, but 4.8 becomes 5.
    if (m_value < m_min - kTolerance) {
        m_value = m_min;
        emit valueChanged();
    }
}

void SliderModel::setMax(double max) {
    if (near(max, m_max))
        return;
    m_max = max;
    emit maxChanged();
    if (m_value > m_max + kTolerance) {
        m_value = m_max;
        emit valueChanged();
    }
}

void SliderModel::setValue(double value) {
    if (near(value, m_value))
        return;
    m_value = value;
    emit valueChanged();
}

}  // namespace Gui
