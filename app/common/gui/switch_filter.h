#pragma once
// A filter the user turns on or off: while on, only items its predicate
// accepts pass.

#include <functional>

#include "gui/filter.h"

namespace Gui {

class SwitchFilter : public Filter {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY filterChanged)

public:
    typedef std::function<bool(QObject*)> Predicate;

    SwitchFilter(const QString& name, Predicate predicate, const QString& key = QString(),
                 QObject* parent = nullptr);

    QString type() const override;
    bool isEnabled() const override;
    bool filter(QObject* item) const override;
    void reset() override;
    // Empty without a key, else the key with "true" or "false".
    Attributes attributes() const override;

    void setEnabled(bool enabled);

private:
    const Predicate m_predicate;
    bool m_enabled = false;
};

}  // namespace Gui

Q_DECLARE_METATYPE(Gui::SwitchFilter*)
