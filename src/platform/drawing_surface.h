#pragma once
// One drawing model for charts, printed reports, the report preview and tests:
// a current position, a font, print lines with zones, lines and boxes.
// Coordinates are in the surface's own units (pixels on a chart canvas, twips on paper and preview).

#include <QColor>
#include <QRectF>
#include <QString>
#include <vector>

namespace taviro {

enum class PrintSep {
    Adjacent,  // ";"  the next item follows right after
    NextZone,  // ","  move to the next print zone (every 14 average character widths)
    EndLine    // end of the print line: x back to 0, y down one line of the current font
};

struct PrintItem {
    QString text;
    PrintSep sep = PrintSep::EndLine;
};

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    double current_x() const { return cur_x_; }
    double current_y() const { return cur_y_; }
    void set_current_x(double x) { cur_x_ = x; }
    void set_current_y(double y) { cur_y_ = y; }
    void move_to(double x, double y) { cur_x_ = x; cur_y_ = y; }

    virtual void set_font_name(const QString& name) = 0;
    virtual QString font_name() const = 0;
    virtual void set_font_size(double points) = 0;
    virtual double font_size() const = 0;
    virtual void set_fore_color(QColor c) = 0;
    virtual QColor fore_color() const = 0;

    virtual double text_width(const QString& s) const = 0;
    virtual double text_height(const QString& s) const = 0;

    // Draws the items from the current position; an empty list is a blank line.
    void print_line(const std::vector<PrintItem>& items);
    void print_text(const QString& text, PrintSep sep = PrintSep::EndLine) { print_line({{text, sep}}); }
    void blank_line() { print_line({}); }

    virtual void line(double x1, double y1, double x2, double y2, QColor c) = 0;
    virtual void box(double x1, double y1, double x2, double y2, QColor c) = 0;         // outline
    virtual void filled_box(double x1, double y1, double x2, double y2, QColor c) = 0;  // fill and border
    virtual void clear(QColor background = Qt::white) = 0;

    // Paper only; the others ignore them. A failure throws SurfaceError.
    virtual void new_page() {}
    virtual void end_document() {}

    // For a picture whose extent the drawing decides (the report preview, a recording): its new
    // size and the height of the bands a long picture is kept in. Paper and the chart canvas keep
    // their own size and ignore both.
    virtual void set_size(double width, double height) {}
    virtual void set_band_height(double height) {}

protected:
    // Draws one text with its top edge at (x, y) in the current font and colour.
    virtual void draw_text(double x, double y, const QString& text) = 0;
    // Width of one print zone column: the font's average character width.
    virtual double average_char_width() const = 0;
    virtual double line_height() const = 0;

    double cur_x_ = 0;
    double cur_y_ = 0;
};

// The rectangle between two opposite corners given in any order.
QRectF corner_rect(double x1, double y1, double x2, double y2);

struct SurfaceError {
    QString message;
};

}  // namespace taviro
