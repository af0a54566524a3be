#pragma once
// The report preview backend of the drawing surface: the drawing is kept in twips as a compact list
// of operations, one list per band of page height, and replayed for the visible part only.

#include "twips_surface.h"

#include <QRawFont>
#include <QRectF>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class QPicture;

namespace taviro {

class PreviewSurface : public TwipsSurface {
public:
    PreviewSurface();
    ~PreviewSurface() override;

    void line(double x1, double y1, double x2, double y2, QColor c) override;
    void box(double x1, double y1, double x2, double y2, QColor c) override;
    void filled_box(double x1, double y1, double x2, double y2, QColor c) override;
    // Drops the drawing; the size stays until set_size.
    void clear(QColor background = Qt::white) override;

    // The picture's extent in twips; resizing keeps the drawing.
    void set_size(double width, double height) override;
    double width() const { return width_; }
    double height() const { return height_; }
    QColor background() const { return background_; }

    // Height in twips of the bands the recording is split into (a report's page height).
    void set_band_height(double twips) override;

    // Replays what lies in `twips_rect` onto `painter`, whose transform maps twips to its device.
    void play(QPainter& painter, const QRectF& twips_rect) const;
    // Number of drawing operations recorded since the last clear.
    int operation_count() const { return operations_; }

protected:
    void draw_text(double x, double y, const QString& text) override;
    void font_changed() override;

private:
    enum class Kind : uint8_t { Text, Line, Box, FilledBox, Picture };
    // One operation; a text keeps its baseline point in (x1, y1), a picture its index in pictures_.
    struct Op {
        double x1, y1, x2, y2;
        QString text;
        uint32_t picture;
        uint16_t color;
        uint16_t font;
        Kind kind;
    };
    struct Font {
        QFont font;
        int replay_ascent;  // whole twips, as a replayed text is placed
        QRawFont raw;       // the font itself, without the fonts that stand in for missing letters
        std::array<int8_t, 0x3ca> plain;  // by character: 1 drawn from the font itself, -1 not, 0 not known yet
    };

    std::vector<Op>& band(double y);
    uint16_t color_index(const QColor& c);
    uint16_t font_index();
    // Whether one layout of the whole text draws it as the recorded text runs were drawn; other
    // texts (a tab, a right-to-left word, a mark, a letter from a stand-in font) are kept as recorded.
    static bool plain_text(Font& font, const QString& text);

    std::vector<std::vector<Op>> bands_;
    // The texts that are not plain, each recorded as a picture.
    std::vector<std::unique_ptr<QPicture>> pictures_;
    std::vector<QColor> colors_;
    std::vector<Font> fonts_;
    int current_font_ = -1;  // index into fonts_ of the current font; -1 until a text needs it
    double band_height_ = 975.0 * 16;
    double width_ = 0;
    double height_ = 0;
    QColor background_ = Qt::white;
    int operations_ = 0;
};

}  // namespace taviro
