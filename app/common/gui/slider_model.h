#pragma once
// One value between movable bounds, as a slider edits it. Changes smaller than
// 0.1 are ignored; the value is pulled along only when a bound moves past it.

#include <QObject>

namespace Gui {

class SliderModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double min READ min NOTIFY minChanged)
    Q_PROPERTY(double max READ max NOTIFY maxChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    SliderModel(double min, double max, double value, QObject* parent = nullptr);

    double min() const;
    double max() const;
    double value() const;

    void setMin(double min);
    void setMax(double max);
    // Not clamped to the bounds.
    void setValue(double value);

signals:
    void minChanged();
    void maxChanged();
    void valueChanged();

private:
    double m_min;
    double m_max;
    double m_value;
};

}  // namespace Gui

Q_DECLARE_METATYPE(Gui::SliderModel*)
