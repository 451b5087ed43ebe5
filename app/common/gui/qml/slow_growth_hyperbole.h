#pragma once
// A hyperbola through (0, a) and (100, b) whose pole lies just above 100: the
// value grows slowly over most of the slider and steeply at its end; a larger
// c bends it harder. With a = b the curve is undefined and both directions
// give not-a-number.

#include "gui/qml/range_function.h"

namespace Gui {
namespace Qml {

class SlowGrowthHyperbole : public RangeFunction {
    Q_OBJECT
    Q_PROPERTY(double a READ a WRITE setA NOTIFY aChanged)
    Q_PROPERTY(double b READ b WRITE setB NOTIFY bChanged)
    Q_PROPERTY(double c READ c WRITE setC NOTIFY cChanged)

public:
    explicit SlowGrowthHyperbole(QObject* parent = nullptr);
    SlowGrowthHyperbole(double a, double b, double c, QObject* parent = nullptr);

    double map(double x) const override;
    double reverse(double y) const override;

    double a() const;
    void setA(double a);
    double b() const;
    void setB(double b);
    double c() const;
    void setC(double c);

signals:
    void aChanged();
    void bChanged();
    void cChanged();

private:
    void recompute();

    double m_a;
    double m_b;
    double m_c;
    // The pole and the vertical shift.
    double m_m = 0;
    double m_n = 0;
};

}  // namespace Qml
}  // namespace Gui
