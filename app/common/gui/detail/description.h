#pragma once
// What a filter or sorter shows about itself in its list: a title and a text.

#include <QObject>
#include <QString>

namespace Gui {
namespace detail {

class Description {
    Q_GADGET
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)

public:
    Description() = default;
    Description(const QString& title, const QString& text);

    QString title() const;
    QString text() const;

private:
    QString m_title;
    QString m_text;
};

}  // namespace detail
}  // namespace Gui
