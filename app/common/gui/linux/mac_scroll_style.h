#pragma once
// Scroll bars on Linux are always drawn permanently: the style is Basic and
// never changes.

#include <QObject>

namespace Gui {
namespace OSX {

class MacScrollStyle : public QObject {
    Q_OBJECT
    Q_PROPERTY(Style style READ style NOTIFY styleChanged)

public:
    enum Style { Invisible = 0, Basic = 1 };
    Q_ENUM(Style)

    explicit MacScrollStyle(QObject* parent = nullptr);

    Style style() const;

signals:
    void styleChanged();
};

}  // namespace OSX
}  // namespace Gui
