#pragma once
// Scroll bars follow the desktop's overlay-scrolling preference, as the
// desktop portal reports it: overlay scroll bars are Invisible, permanent ones
// (also without a portal or without the setting) Basic.

#include <QObject>

class QDBusVariant;
class QVariant;

namespace Gui {
namespace OSX {

class MacScrollStyle : public QObject {
    Q_OBJECT
    Q_PROPERTY(Style style READ style NOTIFY styleChanged)

public:
    enum Style { Invisible = 0, Basic = 1 };
    Q_ENUM(Style)

    explicit MacScrollStyle(QObject* parent = nullptr);
    ~MacScrollStyle() override;

    Style style() const;

signals:
    void styleChanged();

private slots:
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void setOverlayScrolling(const QVariant& value);

    Style m_style = Basic;
};

}  // namespace OSX
}  // namespace Gui
