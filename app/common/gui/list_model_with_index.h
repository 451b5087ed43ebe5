#pragma once
// The model behind a selector: a fixed list of values with one selected
// position (-1 for none). A plain QObject with properties, not an item model.

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace Gui {

class ListModelWithIndex : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    Q_PROPERTY(QStringList list READ list NOTIFY listChanged)
    Q_PROPERTY(QVariantList variantList READ variantList NOTIFY variantListChanged)

public:
    explicit ListModelWithIndex(const QVariantList& list, QObject* parent = nullptr);

    int index() const;
    // -1 clears the selection; below -1 or past the end is ignored.
    void setIndex(int index);

    // Invalid when nothing valid is selected.
    QVariant value() const;
    QStringList list() const;
    QVariantList variantList() const;

    // A different list selects its first value (nothing when empty).
    void setList(const QVariantList& list);
    // The same values in other words (a new language): the selected position
    // stays and nobody is told of a new index. A list of another length is
    // not the same values, and is set as setList() does.
    void setTexts(const QVariantList& list);

signals:
    void indexChanged(int prevIndex);
    void listChanged();
    void variantListChanged();
    void valueChanged();

private:
    int m_index = -1;
    QVariantList m_list;
};

}  // namespace Gui
