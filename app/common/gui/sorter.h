/*
 * Declares the sorter that SortFilterModel keeps in its sorter list, with its name, description
 * and enabled state readable from QML.
 */
#pragma once
// One way to order a sortable list: a named comparison, optionally keyed and
// described.

#include <functional>
#include <optional>

#include <QObject>
#include <QString>

#include "gui/sorter_description.h"

namespace Gui {

class Sorter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Gui::SorterDescription description READ description CONSTANT)
    Q_PROPERTY(bool hasDescription READ hasDescription CONSTANT)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY sorterChanged)

public:
    // Returns true when the first object should come first; SortFilterModel uses it as its
    // less-than, so it should be a strict weak ordering.
    typedef std::function<bool(QObject*, QObject*)> Comparison;

    // Without a key, SortFilterModel::selectedSorterKey reports -1 for this sorter.
    Sorter(const QString& name, Comparison comparison, std::optional<int> key = std::nullopt,
           QObject* parent = nullptr);

    QString name() const;
    std::optional<int> key() const;
    bool lessThen(QObject* a, QObject* b) const;

    SorterDescription description() const;
    bool hasDescription() const;
    void setDescription(const QString& title, const QString& text);

    bool isEnabled() const;
    void setEnabled(bool enabled);

signals:
    void sorterChanged();

private:
    const QString m_name;
    const Comparison m_comparison;
    const std::optional<int> m_key;
    std::optional<SorterDescription> m_description;
    bool m_enabled = false;
};

}  // namespace Gui

// Lets Sorter pointers travel in a QVariant.
Q_DECLARE_METATYPE(Gui::Sorter*)
