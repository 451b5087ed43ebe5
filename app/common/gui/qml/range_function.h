#pragma once
// Maps a slider position (0 to 100) to a value and back.

#include <QObject>

namespace Gui {
namespace Qml {

class RangeFunction : public QObject {
    Q_OBJECT

public:
    explicit RangeFunction(QObject* parent = nullptr);

    Q_INVOKABLE virtual double map(double x) const = 0;
    Q_INVOKABLE virtual double reverse(double y) const = 0;

protected:
    // Stores `value` unless it is within the double epsilon of `stored`.
    static bool assign(double& stored, double value);
};

}  // namespace Qml
}  // namespace Gui
