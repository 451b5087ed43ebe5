#pragma once
// A sub-range [left, right] of a fixed numeric range [min, max], as a range
// slider edits it. Values closer than a tolerance count as equal: 0.001 with
// doubles permitted, 0.1 for whole numbers.

#include <optional>
#include <utility>

#include <QObject>

namespace Gui {

class RangeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double min READ min CONSTANT)
    Q_PROPERTY(double max READ max CONSTANT)
    Q_PROPERTY(bool maxDefined READ maxDefined CONSTANT)
    Q_PROPERTY(bool doublePermitted READ doublePermitted CONSTANT)
    Q_PROPERTY(double leftValue READ leftValue WRITE setLeftValue NOTIFY leftValueChanged)
    Q_PROPERTY(double rightValue READ rightValue WRITE setRightValue NOTIFY rightValueChanged)
    Q_PROPERTY(bool set READ isSet NOTIFY setChanged)

public:
    typedef std::pair<std::optional<double>, std::optional<double>> Range;

    RangeModel(double min, double max, bool maxDefined, bool doublePermitted, QObject* parent = nullptr);

    double min() const;
    double max() const;
    bool maxDefined() const;
    bool doublePermitted() const;

    // Whole numbers read rounded outwards (left down, right up); doubles to two decimals.
    double leftValue() const;
    double rightValue() const;
    // Only the bound on the value's own side is enforced.
    void setLeftValue(double value);
    void setRightValue(double value);
    bool isSet() const;

    // The stored ends that lie more than half a unit inside the full range.
    Range range() const;
    void fromValues(double left, double right);
    bool fuzzyEqual(double a, double b) const;

    Q_INVOKABLE void reset();

signals:
    void leftValueChanged();
    void rightValueChanged();
    void setChanged();

private:
    const double m_min;
    const double m_max;
    const bool m_maxDefined;
    const bool m_doublePermitted;
    double m_left;
    double m_right;
};

}  // namespace Gui

Q_DECLARE_METATYPE(Gui::RangeModel*)
