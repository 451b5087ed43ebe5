#pragma once
// The soft shadow of a rounded rectangle, blurred once on the processor and
// drawn as a plain image. A blur shader is compiled when it first shows and
// runs again whenever what it blurs changes; on a software renderer the first
// alone held the window still for a few hundred milliseconds.
//
// The item spans the shape and the blur around it: the shape is the item inset
// by `blur` on every side, so a shadow is laid out as its panel grown by
// `blur`, moved by the offset.

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

namespace Gui {
namespace Qml {

class BoxShadow : public QQuickPaintedItem {
    Q_OBJECT
    // The corner radius of the shape.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // How far the shadow reaches past the shape, in pixels.
    Q_PROPERTY(int blur READ blur WRITE setBlur NOTIFY blurChanged)
    // The shadow's colour where the shape covers it wholly.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit BoxShadow(QQuickItem* parent = nullptr);

    qreal radius() const;
    void setRadius(qreal radius);
    int blur() const;
    void setBlur(int blur);
    QColor color() const;
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

    // The shadow of a shape with this corner radius, blurred this far, as a
    // nine-patch: its corners are `blur + radius + blur` pixels square, and
    // the one row and column between them stretch along the straight edges.
    static QImage ninePatch(qreal radius, int blur, const QColor& color);

signals:
    void radiusChanged();
    void blurChanged();
    void colorChanged();

private:
    void invalidate();

    qreal m_radius = 0;
    int m_blur = 0;
    QColor m_color = QColor(0, 0, 0, 64);
    QImage m_patch;
};

}  // namespace Qml
}  // namespace Gui
