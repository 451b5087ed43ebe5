/*
 * Keeps the left and right ends of a sub-range inside a fixed [min, max], starting at the full
 * range. Setters and fromValues clamp each end only against its own bound and skip changes within
 * fuzzyEqual's tolerance. Reads round the stored ends, while range() and isSet() use them
 * unrounded. Every change of an end also emits setChanged, since isSet depends on both ends.
 */
#include "gui/range_model.h"

#include <algorithm>
#include <cmath>

namespace Gui {

RangeModel::RangeModel(double min, double max, bool maxDefined, bool doublePermitted, QObject* parent)
    : QObject(parent),
      m_min(min),
      m_max(max),
      m_maxDefined(maxDefined),
      m_doublePermitted(doublePermitted),
      m_left(min),
      m_right(max) {}

double RangeModel::min() const {
    return m_min;
}

double RangeModel::max() const {
    return m_max;
}

bool RangeModel::maxDefined() const {
    return m_maxDefined;
}

bool RangeModel::doublePermitted() const {
    return m_doublePermitted;
}

double RangeModel::leftValue() const {
    // E.g. a stored left end of 3.456 reads 3.46 with doubles permitted and 3 without.
    return m_doublePermitted ? std::round(m_left * 100.0) / 100.0 : std::floor(m_left);
}

double RangeModel::rightValue() const {
    return m_doublePermitted ? std::round(m_right * 100.0) / 100.0 : std::ceil(m_right);
}

void RangeModel::setLeftValue(double value) {
    if (fuzzyEqual(value, m_left))
        return;
    m_left = std::max(value, m_min);
    emit leftValueChanged();
    emit setChanged();
}

void RangeModel::setRightValue(double value) {
    if (fuzzyEqual(value, m_right))
        return;
    m_right = std::min(value, m_max);
    emit rightValueChanged();
    emit setChanged();
}

bool RangeModel::isSet() const {
    return !fuzzyEqual(m_right, m_max) || !fuzzyEqual(m_left, m_min);
}

RangeModel::Range RangeModel::range() const {
    Range result;
    // E.g. with min 0, a left end of 0.4 leaves first empty, while 0.6 sets it to 0.6.
    if (m_left > m_min + 0.5)
        result.first = m_left;
    if (m_right < m_max - 0.5)
        result.second = m_right;
    return result;
}

void RangeModel::fromValues(double left, double right) {
    const double newLeft = std::max(m_min, left);
    const double newRight = std::min(m_max, right);
    if (!fuzzyEqual(newLeft, m_left)) {
        m_left = newLeft;
        emit leftValueChanged();
        // A call that moves both ends emits setChanged twice.
        emit setChanged();
    }
    if (!fuzzyEqual(newRight, m_right)) {
        m_right = newRight;
        emit rightValueChanged();
        emit setChanged();
    }
}

bool RangeModel::fuzzyEqual(double a, double b) const {
    return std::abs(a - b) < (m_doublePermitted ? 0.001 : 0.1);
}

void RangeModel::reset() {
    m_left = m_min;
    m_right = m_max;
    emit leftValueChanged();
    emit rightValueChanged();
    emit setChanged();
}

}  // namespace Gui
