/*
 * Stores a sorter's fixed name, comparison and key, plus a description that may be set later and
 * an enabled flag that starts false; setEnabled emits sorterChanged only on a real change.
 */
#include "gui/sorter.h"

#include <utility>

namespace Gui {

Sorter::Sorter(const QString& name, Comparison comparison, std::optional<int> key, QObject* parent)
    : QObject(parent), m_name(name), m_comparison(std::move(comparison)), m_key(key) {}

QString Sorter::name() const {
    return m_name;
}

std::optional<int> Sorter::key() const {
    return m_key;
}

bool Sorter::lessThen(QObject* a, QObject* b) const {
    return m_comparison(a, b);
}

SorterDescription Sorter::description() const {
    // Without a description set, a default-constructed one is returned; hasDescription tells the
    // two cases apart.
    return m_description.value_or(SorterDescription());
}

bool Sorter::hasDescription() const {
    return m_description.has_value();
}

void Sorter::setDescription(const QString& title, const QString& text) {
    m_description = SorterDescription(title, text);
}

bool Sorter::isEnabled() const {
    return m_enabled;
}

void Sorter::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit sorterChanged();
}

}  // namespace Gui
