/*
 * Wraps a predicate as a filter whose enabled state is the on/off switch. SortFilterModel asks
 * filter() only while isEnabled() is true, and setEnabled emits filterChanged on a real change,
 * which refilters.
 */
#include "gui/switch_filter.h"

#include <utility>

namespace Gui {

SwitchFilter::SwitchFilter(const QString& name, Predicate predicate, const QString& key, QObject* parent)
    : Filter(name, key, parent), m_predicate(std::move(predicate)) {}

QString SwitchFilter::type() const {
    return QStringLiteral("switchfilter");
}

bool SwitchFilter::isEnabled() const {
    return m_enabled;
}

bool SwitchFilter::filter(QObject* item) const {
    return m_predicate(item);
}

void SwitchFilter::reset() {
    setEnabled(false);
}

Filter::Attributes SwitchFilter::attributes() const {
    const auto k = key();
    if (!k)
        return {};
    // E.g. with key k, this gives the one pair (k, "true") while the filter is on.
    return {{*k, m_enabled ? QStringLiteral("true") : QStringLiteral("false")}};
}

void SwitchFilter::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit filterChanged();
}

}  // namespace Gui
