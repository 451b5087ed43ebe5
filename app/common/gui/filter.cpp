/*
 * Stores a filter's fixed name, optional key and optional description for its subclasses.
 */
#include "gui/filter.h"

namespace Gui {

// An empty key is stored as nullopt, so key() never returns an empty string.
Filter::Filter(const QString& name, const QString& key, QObject* parent)
    : QObject(parent), m_name(name), m_key(key.isEmpty() ? std::nullopt : std::optional<QString>(key)) {}

QString Filter::name() const {
    return m_name;
}

std::optional<QString> Filter::key() const {
    return m_key;
}

// Without a description this gives a default one; hasDescription tells the two apart.
FilterDescription Filter::description() const {
    return m_description.value_or(FilterDescription());
}

bool Filter::hasDescription() const {
    return m_description.has_value();
}

void Filter::setDescription(const QString& title, const QString& text) {
    m_description = FilterDescription(title, text);
}

}  // namespace Gui
