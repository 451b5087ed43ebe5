/*
 * Provides the change test that the range functions' property setters share.
 */
#include "gui/qml/range_function.h"

#include <cmath>
#include <limits>

namespace Gui {
namespace Qml {

RangeFunction::RangeFunction(QObject* parent) : QObject(parent) {}

bool RangeFunction::assign(double& stored, double value) {
    // The epsilon is absolute, so for values above 2 only exact equality counts as no change.
    if (std::abs(stored - value) < std::numeric_limits<double>::epsilon())
        return false;
    stored = value;
    return true;
}

}  // namespace Qml
}  // namespace Gui
