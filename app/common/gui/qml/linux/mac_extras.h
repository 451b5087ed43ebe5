#pragma once
// The launcher badge. Linux has no dock tile: the text is kept here, and a
// percentage ("42%") is published as the launcher entry's progress on the
// session bus (hidden again by the empty text).

#include <QObject>
#include <QString>

namespace Gui {
namespace Qml {
namespace OSX {

class Extras : public QObject {
    Q_OBJECT

public:
    explicit Extras(QObject* parent = nullptr);

    Q_INVOKABLE QString badgeLabelText() const;
    // The empty text removes the badge.
    Q_INVOKABLE void setBadgeLabelText(const QString& text);

private:
    QString m_badgeLabelText;
};

}  // namespace OSX
}  // namespace Qml
}  // namespace Gui
