/*
 * Renders a blurred rounded-rectangle shadow once into a small nine-patch image and stretches that
 * image over the item on each paint. Each setter clamps and stores its property, drops the cached
 * patch and schedules a repaint; paint rebuilds the patch only when it is null. ninePatch draws
 * the shape into an alpha image, turns it into a float coverage plane, blurs the plane with a
 * Gaussian along rows and then columns, and tints the result with the colour.
 */
#include "gui/qml/box_shadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QPainter>
#include <QPainterPath>

namespace Gui {
namespace Qml {

namespace {

// Blur bounds: a shadow wider than this is a mistake, and would cost.
constexpr int maxBlur = 64;
// At both bounds the patch is 769 pixels square: the margin is 2 × 64 + 256 = 384 and the side is
// 2 × 384 + 1.
constexpr qreal maxRadius = 256;

// A Gaussian kernel reaching `blur` pixels each way, with the deviation the
// usual drop shadows use for that reach.
std::vector<float> gaussianKernel(int blur) {
    // With blur 3 the deviation is 4 / 3.3333 ≈ 1.2, so the outermost weight before normalising is
    // exp(-9 / 2.88) ≈ 0.044.
    const double deviation = (blur + 1) / 3.3333;
    std::vector<float> kernel(2 * blur + 1);
    double sum = 0;
    for (int i = -blur; i <= blur; ++i)
        sum += kernel[i + blur] = static_cast<float>(std::exp(-(i * i) / (2 * deviation * deviation)));
    // Dividing by the sum makes the weights total 1, so an area the shape covers fully keeps
    // coverage 1 after blurring.
    for (float& weight : kernel)
        weight = static_cast<float>(weight / sum);
    return kernel;
}

// One pass of the separable blur over a side × side plane, along rows or columns.
std::vector<float> blurPass(const std::vector<float>& plane, int side, const std::vector<float>& kernel, bool rows) {
    const int reach = static_cast<int>(kernel.size() / 2);
    std::vector<float> out(plane.size(), 0.f);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) {
                const int sx = rows ? x + k : x;
                const int sy = rows ? y : y + k;
                // Samples outside the plane count as zero, so coverage fades at the plane's edges
                // as if it were padded with transparency.
                if (sx >= 0 && sx < side && sy >= 0 && sy < side)
                    sum += kernel[k + reach] * plane[sy * side + sx];
            }
            out[y * side + x] = sum;
        }
    }
    return out;
}

// Draws the nine parts of `patch` (corners `margin` square, a stretched middle)
// over `target`. A target too small for two corners takes the patch scaled.
void drawNinePatch(QPainter* painter, const QRect& target, const QImage& patch, int margin) {
    const int side = patch.width();
    // A patch with a 5-pixel margin needs a target of at least 11 × 11 pixels; any smaller target
    // gets the whole patch scaled, corners included.
    if (target.width() < 2 * margin + 1 || target.height() < 2 * margin + 1) {
        painter->drawImage(target, patch);
        return;
    }
    // These are the source and target cut lines: the corners keep their size, and the one-pixel
    // middle column and row of the patch stretch over whatever lies between.
    const int xs[] = {0, margin, side - margin, side};
    const int ys[] = {0, margin, side - margin, side};
    const int txs[] = {target.left(), target.left() + margin, target.right() + 1 - margin, target.right() + 1};
    const int tys[] = {target.top(), target.top() + margin, target.bottom() + 1 - margin, target.bottom() + 1};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // A QRect built from two corner points includes both of them, so each right or bottom
            // edge is the next cut minus one.
            const QRect from(QPoint(xs[column], ys[row]), QPoint(xs[column + 1] - 1, ys[row + 1] - 1));
            const QRect to(QPoint(txs[column], tys[row]), QPoint(txs[column + 1] - 1, tys[row + 1] - 1));
            painter->drawImage(to, patch, from);
        }
    }
}

}  // namespace

BoxShadow::BoxShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
}

qreal BoxShadow::radius() const {
    return m_radius;
}

void BoxShadow::setRadius(qreal radius) {
    radius = std::clamp<qreal>(radius, 0, maxRadius);
    // qFuzzyCompare does not work at zero, so both sides are shifted by 1 before comparing.
    if (qFuzzyCompare(radius + 1, m_radius + 1))
        return;
    m_radius = radius;
    invalidate();
    emit radiusChanged();
}

int BoxShadow::blur() const {
    return m_blur;
}

void BoxShadow::setBlur(int blur) {
    blur = std::clamp(blur, 0, maxBlur);
    if (blur == m_blur)
        return;
    m_blur = blur;
    invalidate();
    emit blurChanged();
}

QColor BoxShadow::color() const {
    return m_color;
}

void BoxShadow::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    invalidate();
    emit colorChanged();
}

// A null image makes the next paint rebuild the patch; update only schedules that paint.
void BoxShadow::invalidate() {
    m_patch = QImage();
    update();
}

void BoxShadow::paint(QPainter* painter) {
    if (m_patch.isNull())
        m_patch = ninePatch(m_radius, m_blur, m_color);
    // The patch side is always 2 × margin + 1, so this recovers the margin that ninePatch used.
    const int margin = (m_patch.width() - 1) / 2;
    drawNinePatch(painter, QRect(0, 0, qRound(width()), qRound(height())), m_patch, margin);
}

QImage BoxShadow::ninePatch(qreal radius, int blur, const QColor& color) {
    // Clamped again because direct callers of this static function bypass the setters' clamping.
    radius = std::clamp<qreal>(radius, 0, maxRadius);
    blur = std::clamp(blur, 0, maxBlur);
    // The straight part of each edge is 2 × blur + 1 long, so that its middle
    // row and column see no corner within the blur's reach.
    const int margin = 2 * blur + static_cast<int>(std::ceil(radius));
    // For blur 8 and radius 4.5 the margin is 16 + 5 = 21, and the patch is 43 pixels square.
    const int side = 2 * margin + 1;

    QImage shape(side, side, QImage::Format_Alpha8);
    shape.fill(0);
    {
        QPainter shapePainter(&shape);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        shapePainter.setPen(Qt::NoPen);
        shapePainter.setBrush(Qt::black);
        // The shape is inset by the blur on every side, leaving room for the blur to spread; with
        // side 43 and blur 8 it spans 27 pixels.
        shapePainter.drawRoundedRect(QRectF(blur, blur, side - 2 * blur, side - 2 * blur), radius, radius);
    }

    // Coverage stays in floats from 0 to 1 through both passes, instead of being rounded to 8 bits
    // between them.
    std::vector<float> plane(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y) {
        const uchar* line = shape.constScanLine(y);
        for (int x = 0; x < side; ++x)
            plane[y * side + x] = line[x] / 255.f;
    }
    // With blur 0 the shape's antialiased edge is kept as drawn.
    if (blur > 0) {
        const std::vector<float> kernel = gaussianKernel(blur);
        // The row pass and then the column pass together give a two-dimensional Gaussian blur.
        plane = blurPass(blurPass(plane, side, kernel, true), side, kernel, false);
    }

    QImage patch(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(patch.scanLine(y));
        for (int x = 0; x < side; ++x) {
            // The clamp removes float rounding that could push coverage slightly past 0 or 1.
            const float coverage = std::clamp(plane[y * side + x], 0.f, 1.f);
            // Coverage scales the colour's own alpha; the default alpha of 64 becomes 32 at half
            // coverage.
            const int alpha = qRound(coverage * color.alpha());
            // qPremultiply matches Format_ARGB32_Premultiplied, whose colour channels are expected
            // already scaled by alpha.
            line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), alpha));
        }
    }
    return patch;
}

}  // namespace Qml
}  // namespace Gui
