/*
 * Holds a list of values and one selected index, and emits the property signals on every change.
 * setIndex moves the selection, setList replaces the values and resets the selection to the first
 * one, and setTexts replaces the values in place when the length is unchanged. The list signals
 * come before the index and value signals, so handlers of the later signals already see the new
 * list.
 */
#include "gui/list_model_with_index.h"

namespace Gui {

// The model starts with nothing selected, even for a non-empty list; only setList selects the
// first value.
ListModelWithIndex::ListModelWithIndex(const QVariantList& list, QObject* parent) : QObject(parent), m_list(list) {}

int ListModelWithIndex::index() const {
    return m_index;
}

void ListModelWithIndex::setIndex(int index) {
    // This ignores the current index and any position out of range, and emits no signal for them;
    // with three values, 3 and -2 are ignored while -1 clears the selection.
    if (index < -1 || index == m_index || index >= m_list.size())
        return;
    const int previous = m_index;
    m_index = index;
    emit indexChanged(previous);
    emit valueChanged();
}

QVariant ListModelWithIndex::value() const {
    if (m_index >= 0 && m_index < m_list.size())
        return m_list.at(m_index);
    return QVariant();
}

QStringList ListModelWithIndex::list() const {
    QStringList texts;
    texts.reserve(m_list.size());
    for (const QVariant& value : m_list)
        texts << value.toString();
    return texts;
}

QVariantList ListModelWithIndex::variantList() const {
    return m_list;
}

void ListModelWithIndex::setList(const QVariantList& list) {
    // The shared check returns early when the same list is passed back, without comparing it
    // element by element.
    if (list.isSharedWith(m_list) || list == m_list)
        return;
    const QVariant previousValue = value();
    m_list = list;
    emit listChanged();
    emit variantListChanged();

    const int first = m_list.isEmpty() ? -1 : 0;
    if (first != m_index) {
        const int previous = m_index;
        m_index = first;
        emit indexChanged(previous);
        emit valueChanged();
    } else if (value() != previousValue) {
        // The selection stays at the first position but shows another value now.
        emit valueChanged();
    }
}

void ListModelWithIndex::setTexts(const QVariantList& list) {
    if (list.size() != m_list.size()) {
        setList(list);
        return;
    }
    // The same length with the same values means nothing changed, so no signal is sent.
    if (list == m_list)
        return;
    const QVariant previousValue = value();
    m_list = list;
    emit listChanged();
    emit variantListChanged();
    if (value() != previousValue)
        emit valueChanged();
}

}  // namespace Gui
