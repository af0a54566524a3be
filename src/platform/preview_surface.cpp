// The report preview backend of the drawing surface: banded lists of operations in twips.
#include "preview_surface.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QRawFont>
#include <algorithm>
#include <cmath>

namespace taviro {

namespace {

// A rectangle's outline as a recorded picture hands it back: four sides from the top left corner.
QPainterPath rect_path(const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.x(), r.y());
    path.lineTo(r.x() + r.width(), r.y());
    path.lineTo(r.x() + r.width(), r.y() + r.height());
    path.lineTo(r.x(), r.y() + r.height());
    path.lineTo(r.x(), r.y());
    return path;
}

}  // namespace

PreviewSurface::PreviewSurface() = default;

PreviewSurface::~PreviewSurface() = default;

void PreviewSurface::set_band_height(double twips)
{
    bands_.clear();
    pictures_.clear();
    band_height_ = std::max(1.0, twips);
}

std::vector<PreviewSurface::Op>& PreviewSurface::band(double y)
{
    const size_t index = size_t(std::max(0.0, std::floor(y / band_height_)));
    if (bands_.size() <= index)
        bands_.resize(index + 1);
    ++operations_;
    return bands_[index];
}

uint16_t PreviewSurface::color_index(const QColor& c)
{
    // A report uses a handful of colours; the last one found is the likeliest next.
    for (size_t i = colors_.size(); i-- > 0;)
        if (colors_[i] == c)
            return uint16_t(i);
    colors_.push_back(c);
    return uint16_t(colors_.size() - 1);
}

void PreviewSurface::font_changed()
{
    current_font_ = -1;
}

uint16_t PreviewSurface::font_index()
{
    if (current_font_ < 0) {
        const auto found = std::find_if(fonts_.begin(), fonts_.end(), [this](const Font& f) { return f.font == font_; });
        if (found != fonts_.end()) {
            current_font_ = int(found - fonts_.begin());
        } else {
            fonts_.push_back({font_, QFontMetrics(font_).ascent(), QRawFont::fromFont(font_), {}});
            current_font_ = int(fonts_.size() - 1);
        }
    }
    return uint16_t(current_font_);
}

bool PreviewSurface::plain_text(Font& font, const QString& text)
{
    // Printable Latin-1 and the Greek letters, each in the font itself (no fallback font).
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool latin = (u >= 0x20 && u < 0x7f) || (u >= 0xa0 && u <= 0xff);
        const bool greek = (u >= 0x391 && u <= 0x3a9) || (u >= 0x3b1 && u <= 0x3c9);
        if (!latin && !greek)
            return false;
        int8_t& known = font.plain[u];
        if (known == 0)
            known = font.raw.supportsCharacter(c) ? 1 : -1;
        if (known < 0)
            return false;
    }
    return true;
}

void PreviewSurface::draw_text(double x, double y, const QString& text)
{
    if (text.isEmpty())
        return;
    const uint16_t font = font_index();
    if (!plain_text(fonts_[font], text)) {
        auto picture = std::make_unique<QPicture>();
        QPainter p(picture.get());
        p.setFont(font_);
        p.setPen(color_);
        p.drawText(QPointF(x, y + metrics_.ascent), text);
        p.end();
        pictures_.push_back(std::move(picture));
        band(y).push_back({x, y, 0, 0, {}, uint32_t(pictures_.size() - 1), 0, 0, Kind::Picture});
        return;
    }
    const uint16_t color = color_index(color_);
    band(y).push_back({x, y + metrics_.ascent, 0, 0, text, 0, color, font, Kind::Text});
}

void PreviewSurface::line(double x1, double y1, double x2, double y2, QColor c)
{
    const uint16_t color = color_index(c);
    band(std::min(y1, y2)).push_back({x1, y1, x2, y2, {}, 0, color, 0, Kind::Line});
}

void PreviewSurface::box(double x1, double y1, double x2, double y2, QColor c)
{
    const uint16_t color = color_index(c);
    band(std::min(y1, y2)).push_back({x1, y1, x2, y2, {}, 0, color, 0, Kind::Box});
}

void PreviewSurface::filled_box(double x1, double y1, double x2, double y2, QColor c)
{
    const uint16_t color = color_index(c);
    band(std::min(y1, y2)).push_back({x1, y1, x2, y2, {}, 0, color, 0, Kind::FilledBox});
}

void PreviewSurface::clear(QColor background)
{
    bands_.clear();
    pictures_.clear();
    colors_.clear();
    fonts_.clear();
    current_font_ = -1;
    background_ = background;
    operations_ = 0;
    move_to(0, 0);
}

void PreviewSurface::set_size(double width, double height)
{
    width_ = width;
    height_ = height;
}

void PreviewSurface::play(QPainter& painter, const QRectF& twips_rect) const
{
    const QRectF area = twips_rect.intersected(QRectF(0, 0, width_, height_));
    if (area.isEmpty())
        return;
    painter.save();
    painter.fillRect(area, background_);
    painter.setClipRect(area, Qt::IntersectClip);
    // Everything is drawn as a recorded QPicture replays it, so the preview shows the same pixels:
    // scaled from the application's default resolution to the device's, a text laid out from its
    // top at the whole-twip ascent, a line as a two-point polyline, a box as a path, a line of no
    // length as a one-twip square in the line's colour.
    const QTransform unscaled = painter.transform();
    const QPicture default_resolution;
    if (painter.device() && default_resolution.logicalDpiX() > 0 && default_resolution.logicalDpiY() > 0)
        painter.scale(double(painter.device()->logicalDpiX()) / default_resolution.logicalDpiX(),
                      double(painter.device()->logicalDpiY()) / default_resolution.logicalDpiY());
    constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextDontClip | Qt::TextForceLeftToRight;

    // Pen, brush and font are set only when an operation needs another one.
    enum class PenKind { None, Text, Shape };
    PenKind pen_kind = PenKind::None;
    int pen_color = -1;
    int brush_color = -2;  // -1: no brush
    int font = -1;
    const auto use_pen = [&](PenKind kind, int color) {
        if (kind == pen_kind && color == pen_color)
            return;
        painter.setPen(kind == PenKind::Text ? QPen(colors_[size_t(color)]) : QPen(colors_[size_t(color)], 0));
        pen_kind = kind;
        pen_color = color;
    };
    const auto use_brush = [&](int color) {
        if (color == brush_color)
            return;
        if (color < 0)
            painter.setBrush(Qt::NoBrush);
        else
            painter.setBrush(colors_[size_t(color)]);
        brush_color = color;
    };

    // A band's drawing may reach into its neighbours (text below a band's last line, a tall box).
    const long first = std::max(0L, long(std::floor(area.top() / band_height_)) - 1);
    const long last = long(std::floor(area.bottom() / band_height_)) + 1;
    for (long i = first; i <= last && i < long(bands_.size()); ++i) {
        for (const Op& op : bands_[size_t(i)]) {
            switch (op.kind) {
            case Kind::Text: {
                use_pen(PenKind::Text, op.color);
                if (op.font != font) {
                    painter.setFont(fonts_[op.font].font);
                    font = op.font;
                }
                const QPointF top_left(op.x1, op.y1 - fonts_[op.font].replay_ascent);
                painter.drawText(QRectF(top_left, QSizeF(1, 1)), kTextFlags, op.text);
                break;
            }
            case Kind::Picture:
                // A picture scales itself to the device.
                painter.save();
                painter.setTransform(unscaled);
                painter.drawPicture(0, 0, *pictures_[op.picture]);
                painter.restore();
                break;
            case Kind::Line: {
                const QPointF ends[2] = {{op.x1, op.y1}, {op.x2, op.y2}};
                if (ends[0] == ends[1]) {
                    painter.save();
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(colors_[op.color]);
                    painter.drawPath(rect_path(QRectF(op.x1 - 0.5, op.y1 - 0.5, 1, 1)));
                    painter.restore();
                    break;
                }
                use_pen(PenKind::Shape, op.color);
                painter.drawPolyline(ends, 2);
                break;
            }
            case Kind::Box:
            case Kind::FilledBox: {
                const QRectF r = corner_rect(op.x1, op.y1, op.x2, op.y2);
                if (r.isNull())
                    break;
                use_pen(PenKind::Shape, op.color);
                use_brush(op.kind == Kind::Box ? -1 : op.color);
                painter.drawPath(rect_path(r));
                break;
            }
            }
        }
    }
    painter.restore();
}

}  // namespace taviro
