#pragma once
// One entry of a combo box as a value: what it shows, what it stands for, a
// secondary text and two flags. Converts to QString as its text.

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace Gui {

struct ComboBoxItemData {
    QString text;
    QVariant value;
    QString secondaryText;
    bool enabled = true;
    bool separator = false;

    QString toString() const;
};

}  // namespace Gui

Q_DECLARE_METATYPE(Gui::ComboBoxItemData)
