#pragma once
// The straight mapping from [0, 100] onto [a, b]. With a = b, reverse divides
// by zero.

#include "gui/qml/range_function.h"

namespace Gui {
namespace Qml {

class LinearFunc : public RangeFunction {
    Q_OBJECT
    Q_PROPERTY(double a READ a WRITE setA NOTIFY aChanged)
    Q_PROPERTY(double b READ b WRITE setB NOTIFY bChanged)

public:
    explicit LinearFunc(QObject* parent = nullptr);
    LinearFunc(double a, double b, QObject* parent = nullptr);

    double map(double x) const override;
    double reverse(double y) const override;

    double a() const;
    void setA(double a);
    double b() const;
    void setB(double b);

signals:
    void aChanged();
    void bChanged();

private:
    double m_a = 0;
    double m_b = 0;
};

}  // namespace Qml
}  // namespace Gui
