// Hand-drawn icons: simple line art on a transparent ground, one function per picture.
#include "toolbar_icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace taviro {

namespace {

// Icons are drawn on a 24 x 24 grid and scaled to the requested size.
constexpr double grid = 24.0;

// A new QPixmap has undefined contents until it is filled, so the fill must come before any
// drawing.
QPixmap blank(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Leaves the grey axis pen set on the painter; whatever is drawn next has to choose its own pen.
void draw_chart_axes(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.drawLine(QPointF(4, 3), QPointF(4, 20));
    p.drawLine(QPointF(4, 20), QPointF(21, 20));
}

// Draws a bell curve through 17 points from x = 5 to x = 21, with its top at i = 8, x = 13. The y
// axis points down, so the height is subtracted from the base line `offset`: amplitude 14 and
// offset 19 put the top at y = 5 and the ends almost at 19.
void draw_curve(QPainter& p, QColor color, double amplitude, double offset)
{
    QPainterPath path;
    for (int i = 0; i <= 16; ++i) {
        const double x = 5 + i;
        const double y = offset - amplitude * std::exp(-std::pow((i - 8) / 3.0, 2));
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    p.setPen(QPen(color, 1.8));
    // drawPath also fills with the current brush. The curve stays a plain line because its callers
    // have set no brush and a new painter starts without one.
    p.drawPath(path);
}

// Works in grid units, so the caller must have scaled the painter. Keys are compared exactly,
// including case and the space in "Scan add"; an unknown key draws nothing, and toolbar_icon then
// returns a fully transparent picture.
void draw_icon(QPainter& p, const QString& key)
{
    const QColor blue(30, 80, 200), red(200, 40, 40), green(30, 150, 60), dark(50, 50, 50);
    if (key == "Setup") {
        p.setPen(QPen(dark, 1.5));
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(QRectF(4, 3, 16, 18));
        // Four text lines at y = 7, 11, 15 and 19, inside the sheet that ends at y = 21.
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(7, 7 + 4 * i), QPointF(17, 7 + 4 * i));
    } else if (key == "Zero") {
        p.setPen(QPen(blue, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(6, 4, 12, 16));
        p.drawLine(QPointF(8, 18), QPointF(16, 6));
    } else if (key == "Read") {
        p.setPen(QPen(green, 2));
        p.setBrush(QColor(30, 150, 60, 60));
        p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(19, 12), QPointF(7, 20)}));
    } else if (key == "Stop") {
        p.setPen(QPen(red.darker(), 1.5));
        p.setBrush(red);
        p.drawRect(QRectF(6, 6, 12, 12));
    } else if (key == "Auto") {
        draw_chart_axes(p);
        // The curve tops out at x = 13, which leaves the upper right corner free for the red plus
        // sign.
        draw_curve(p, blue, 14, 19);
        p.setPen(QPen(red, 1.5));
        p.drawLine(QPointF(16, 4), QPointF(21, 4));
        p.drawLine(QPointF(18.5, 2), QPointF(18.5, 7));
    } else if (key == "Zoom") {
        p.setPen(QPen(dark, 2));
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(QRectF(4, 4, 11, 11));
        p.setPen(QPen(dark, 3));
        // The lens has its centre at 9.5 and radius 5.5, so its edge on the diagonal is near 13.4;
        // the handle starts just beyond it.
        p.drawLine(QPointF(14, 14), QPointF(20, 20));
    } else if (key == "Original") {
        draw_chart_axes(p);
        draw_curve(p, blue, 8, 16);
    } else if (key == "Peak") {
        draw_chart_axes(p);
        draw_curve(p, blue, 12, 18);
        p.setPen(QPen(red, 1.5));
        // The mark stands at the curve's centre, x = 13, and ends one unit above its top at y = 18
        // - 12 = 6. A change of the centre in draw_curve has to be followed here.
        p.drawLine(QPointF(13, 2), QPointF(13, 5));
    } else if (key == "Smooth") {
        draw_chart_axes(p);
        QPainterPath path;
        path.moveTo(5, 16);
        // The two middle points only pull the line into its wave; it passes through the start (5,
        // 16) and the end (20, 8).
        path.cubicTo(9, 6, 15, 18, 20, 8);
        p.setPen(QPen(green, 2));
        p.drawPath(path);
    } else if (key == "Derivative") {
        draw_chart_axes(p);
        p.setPen(QPen(blue, 1.5));
        // The text depends on the 7-unit font that toolbar_icon sets before calling.
        p.drawText(QRectF(6, 2, 16, 14), Qt::AlignCenter, QStringLiteral("d/dλ"));
        // A low amplitude keeps the top at y = 14, under the middle of the text.
        draw_curve(p, red, 5, 19);
    } else if (key == "Scan add") {
        p.setPen(QPen(dark, 2));
        p.drawLine(QPointF(3, 7), QPointF(9, 7));
        p.drawLine(QPointF(6, 4), QPointF(6, 10));
        p.drawLine(QPointF(12, 7), QPointF(18, 7));
        p.drawLine(QPointF(5, 14), QPointF(11, 20));
        p.drawLine(QPointF(11, 14), QPointF(5, 20));
        p.drawLine(QPointF(14, 17), QPointF(20, 17));
    } else if (key == "Color") {
        const QColor colors[] = {red, green, blue, QColor(255, 192, 0)};
        // i % 2 picks the column and i / 2 the row: i = 3 gives the circle at (12, 12). With a
        // step equal to the diameter, 8, the circles touch without overlapping.
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(colors[i]);
            p.drawEllipse(QRectF(4 + (i % 2) * 8, 4 + (i / 2) * 8, 8, 8));
        }
    } else if (key == "Report") {
        p.setPen(QPen(dark, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 2, 12, 16));
        p.setBrush(QColor(200, 230, 255));
        // Drawn after the sheet, so the filled lens covers its lower right corner.
        p.drawEllipse(QRectF(10, 11, 8, 8));
        p.setPen(QPen(dark, 2.5));
        p.drawLine(QPointF(17, 18), QPointF(21, 22));
    } else if (key == "Print") {
        p.setPen(QPen(dark, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.setBrush(QColor(160, 160, 160));
        p.drawRect(QRectF(3, 10, 18, 8));
        // The order matters: this white sheet is painted over the grey body, which ends at y = 18,
        // and sticks out below it to y = 21.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 15, 10, 6));
    }
}

}  // namespace

QPixmap toolbar_icon(const QString& key, int size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // One grid unit becomes size / 24 pixels, so at size 48 everything is doubled, pen widths and
    // font included.
    p.scale(size / grid, size / grid);
    QFont font = p.font();
    // Given in pixels, the font size follows the grid scale and not the screen's dpi.
    font.setPixelSize(7);
    p.setFont(font);
    draw_icon(p, key);
    return pixmap;
}

QPixmap wavelength_panel_icon(int size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / grid, size / grid);
    QFont font = p.font();
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(30, 80, 200));
    p.drawText(QRectF(0, 0, grid, grid), Qt::AlignCenter, QStringLiteral("λ"));
    return pixmap;
}

QPixmap port_panel_icon(int size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / grid, size / grid);
    p.setPen(QPen(QColor(50, 50, 50), 1.5));
    p.setBrush(QColor(220, 220, 220));
    p.drawPolygon(QPolygonF({QPointF(2, 7), QPointF(22, 7), QPointF(19, 17), QPointF(5, 17)}));
    p.setBrush(QColor(50, 50, 50));
    // Two rows of dots, five above and four below; the lower row starts half a step (1.5) further
    // right, so its dots sit between the upper ones.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(6 + 3 * i, 10.5), 0.9, 0.9);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(7.5 + 3 * i, 14), 0.9, 0.9);
    return pixmap;
}

QPixmap splash_picture()
{
    QPixmap pixmap(420, 220);
    // frmSplash masks out pure white, so the corners outside the rounded frame vanish from the
    // screen. The panel's own fill is therefore a pale blue; pure white there would become a hole.
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 60, 140), 3));
    p.setBrush(QColor(235, 242, 255));
    p.drawRoundedRect(QRectF(4, 4, 412, 212), 16, 16);
    // A rainbow band across the picture, the instrument's range in colour.
    QLinearGradient band(40, 0, 380, 0);
    // Stops are fractions of the way from x = 40 to x = 380, the same span as the rectangle below:
    // 0.2 lies at x = 108. Moving the band means changing both.
    band.setColorAt(0.0, QColor(120, 0, 200));
    band.setColorAt(0.2, QColor(0, 0, 255));
    band.setColorAt(0.4, QColor(0, 200, 80));
    band.setColorAt(0.6, QColor(240, 220, 0));
    band.setColorAt(0.8, QColor(255, 120, 0));
    band.setColorAt(1.0, QColor(200, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRect(QRectF(40, 150, 340, 14));
    QFont font = p.font();
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    // Text is drawn with the pen, which was switched off for the band, so it has to be set again.
    p.setPen(QColor(30, 60, 140));
    p.drawText(QRectF(0, 40, 420, 50), Qt::AlignCenter, QStringLiteral("Taviro UV-Vis"));
    font.setPixelSize(16);
    font.setBold(false);
    // The painter holds its own copy of the font, so the smaller size takes effect only once it is
    // set again.
    p.setFont(font);
    p.drawText(QRectF(0, 95, 420, 30), Qt::AlignCenter, QStringLiteral("Spectrophotometer"));
    return pixmap;
}

}  // namespace taviro
