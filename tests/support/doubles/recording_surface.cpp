// The recording surface: an operation log with fixed, font-size-only metrics.
#include "recording_surface.h"

namespace taviro {

RecordingSurface::RecordingSurface(double units_per_point, double width, double height)
    : units_per_point_(units_per_point), width_(width), height_(height)
{
}

std::vector<DrawOp> RecordingSurface::ops_of(DrawOp::Kind kind) const
{
    std::vector<DrawOp> out;
    for (const DrawOp& op : ops_)
        if (op.kind == kind)
            out.push_back(op);
    return out;
}

QStringList RecordingSurface::texts() const
{
    QStringList out;
    for (const DrawOp& op : ops_)
        if (op.kind == DrawOp::Kind::Text)
            out.append(op.text);
    return out;
}

const DrawOp* RecordingSurface::find_text(const QString& part) const
{
    // The pointer leads into ops_, so the next logged operation or clear_ops() can invalidate it.
    for (const DrawOp& op : ops_)
        if (op.kind == DrawOp::Kind::Text && op.text.contains(part))
            return &op;
    return nullptr;
}

int RecordingSurface::count(DrawOp::Kind kind) const
{
    int n = 0;
    for (const DrawOp& op : ops_)
        n += op.kind == kind;
    return n;
}

double RecordingSurface::text_width(const QString& s) const
{
    // At 10 points and 20 units per point a character is 10 * 0.5 * 20 = 100 wide, so "abcd"
    // measures 400 on every machine.
    return s.size() * average_char_width();
}

double RecordingSurface::text_height(const QString&) const
{
    return line_height();
}

double RecordingSurface::average_char_width() const
{
    return font_size_ * 0.5 * units_per_point_;
}

double RecordingSurface::line_height() const
{
    // 10 points at 20 units per point give 10 * 1.15 * 20 = 230.
    return font_size_ * 1.15 * units_per_point_;
}

void RecordingSurface::log(DrawOp::Kind kind, double x1, double y1, double x2, double y2, QColor c,
                           const QString& text)
{
    // The font is stored with the operation, so later font changes do not alter what was logged.
    ops_.push_back({kind, x1, y1, x2, y2, c, text, font_name_, font_size_});
}

void RecordingSurface::draw_text(double x, double y, const QString& text)
{
    log(DrawOp::Kind::Text, x, y, x + text_width(text), y + text_height(text), color_, text);
}

void RecordingSurface::line(double x1, double y1, double x2, double y2, QColor c)
{
    log(DrawOp::Kind::Line, x1, y1, x2, y2, c);
}

void RecordingSurface::box(double x1, double y1, double x2, double y2, QColor c)
{
    log(DrawOp::Kind::Box, x1, y1, x2, y2, c);
}

void RecordingSurface::filled_box(double x1, double y1, double x2, double y2, QColor c)
{
    log(DrawOp::Kind::FilledBox, x1, y1, x2, y2, c);
}

void RecordingSurface::clear(QColor background)
{
    // Clearing is logged over the whole surface and erases no earlier entries; clear_ops() does
    // that.
    log(DrawOp::Kind::Clear, 0, 0, width_, height_, background);
    move_to(0, 0);
}

void RecordingSurface::new_page()
{
    // Checked before anything changes, so a failed page is neither counted nor logged. Pages start
    // at 1: with fail_at_page_ 3 the first call moves to page 2, and the second throws because 2 +
    // 1 >= 3.
    if (fail_at_page_ > 0 && page_ + 1 >= fail_at_page_)
        throw SurfaceError{QStringLiteral("Printer failed, please check the printer!")};
    ++page_;
    // Logged after the count goes up, so the entry marks the start of the new page and later
    // entries belong to it.
    log(DrawOp::Kind::NewPage, 0, 0, 0, 0, color_);
    move_to(0, 0);
}

void RecordingSurface::end_document()
{
    log(DrawOp::Kind::EndDocument, 0, 0, 0, 0, color_);
}

}  // namespace taviro
