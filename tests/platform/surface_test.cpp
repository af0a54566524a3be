// Print lines and zones on the recording surface; the canvas draws real pixels.
#include "platform/canvas_surface.h"
#include "doubles/recording_surface.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <string>

using namespace taviro;

// Exercises printing on a surface that records its drawing operations and on a canvas that paints
// into a QImage. On the recorder, moves and prints shift a running position, and the logged
// operations are compared with coordinates worked out by hand. On the canvas, pixels are read back
// and text metrics are compared with Qt's own. Steps within a test build on each other, since a
// print starts where the last one ended.
TEST(PrintLine, ZonesAdjacentAndLineEnds)
{
    RecordingSurface s(20);  // twips; 10 pt: 100 twips a character, zones of 1400, lines of 230
    s.set_font_size(10);
    s.move_to(0, 500);
    s.print_line({{"ab", PrintSep::Adjacent}, {"cd", PrintSep::NextZone}, {"e", PrintSep::NextZone},
                  {"0123456789abcd", PrintSep::NextZone}, {"z", PrintSep::EndLine}});
    const std::vector<DrawOp> t = s.ops_of(DrawOp::Kind::Text);
    ASSERT_EQ(t.size(), 5u);
    // "cd" follows "ab" at 200 and ends at 400, so "e" starts at the next edge, 1400. The fourth
    // text covers 2800 to 2800 + 14 x 100 = 4200, itself an edge, which sends "z" on to 5600.
    const double xs[] = {0, 200, 1400, 2800, 5600};  // a text ending on a zone edge skips to the next
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(t[i].x1, xs[i]) << i;
        EXPECT_DOUBLE_EQ(t[i].y1, 500) << i;
    }
    EXPECT_DOUBLE_EQ(s.current_x(), 0);
    EXPECT_DOUBLE_EQ(s.current_y(), 730);

    s.blank_line();
    EXPECT_DOUBLE_EQ(s.current_y(), 960);
    s.print_text("open", PrintSep::Adjacent);
    EXPECT_DOUBLE_EQ(s.current_x(), 400);
    EXPECT_DOUBLE_EQ(s.current_y(), 960);
    // The search matches part of a text: "pen" finds "open". No font name was set, so this is also
    // the default one.
    EXPECT_EQ(s.find_text("pen")->font_name, "Times New Roman");
    EXPECT_EQ(s.find_text("missing"), nullptr);
}

TEST(RecordingSurface, PageFailureThrows)
{
    RecordingSurface s;
    s.fail_at_page(3);
    s.new_page();
    EXPECT_EQ(s.page_count(), 2);
    // The first call made page 2, so this one would make page 3. The failed page leaves no
    // operation behind, hence a count of one below.
    EXPECT_THROW(s.new_page(), SurfaceError);
    EXPECT_EQ(s.count(DrawOp::Kind::NewPage), 1);
}

TEST(CanvasSurface, PaintsPixelsWithRealMetrics)
{
    CanvasSurface c(200, 100);
    c.set_font_name("Arial");
    c.set_font_size(10);
    EXPECT_EQ(c.qfont().family(), "Arial");
    EXPECT_GT(c.text_width("Wavelength"), c.text_width("W"));
    EXPECT_GT(c.text_height("A"), 8);
    c.filled_box(10, 10, 20, 20, Qt::red);
    EXPECT_EQ(c.image().pixelColor(10, 10), QColor(Qt::red));
    // Both corners belong to the box: 20 is still painted, 21 is not.
    EXPECT_EQ(c.image().pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(c.image().pixelColor(21, 21), QColor(Qt::white));
    c.line(0, 50, 199, 50, Qt::blue);
    EXPECT_EQ(c.image().pixelColor(100, 50), QColor(Qt::blue));
    c.move_to(0, 60);
    c.print_text("λ Δ 500nm");
    EXPECT_DOUBLE_EQ(c.current_y(), 60 + c.text_height("x"));
    bool inked = false;
    for (int x = 0; x < 100 && !inked; ++x)
        for (int y = 60; y < 80 && !inked; ++y)
            inked = c.image().pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(inked);
    c.clear();
    EXPECT_EQ(c.image().pixelColor(10, 10), QColor(Qt::white));
}

TEST(CanvasSurface, MetricsFollowEachFontChange)
{
    CanvasSurface c(50, 50);
    const struct {
        const char* name;
        double size;
    } fonts[] = {{"Arial", 8}, {"Arial", 16}, {"Times New Roman", 16}, {"Courier New", 9}, {"Arial", 8}};
    for (const auto& f : fonts) {
        SCOPED_TRACE(std::string(f.name) + " " + std::to_string(f.size));
        c.set_font_name(f.name);
        c.set_font_size(f.size);
        // Measured against the canvas image, so both sides use the same dots per inch. The list
        // returns to Arial 8 at its end, where metrics kept from an earlier font would show.
        const QFontMetricsF fresh(c.qfont(), &c.image());
        EXPECT_DOUBLE_EQ(c.text_width("Wavelength(nm)"), fresh.horizontalAdvance("Wavelength(nm)"));
        EXPECT_DOUBLE_EQ(c.text_height("A"), fresh.height());
        c.move_to(0, 0);
        c.print_text("x");
        EXPECT_DOUBLE_EQ(c.current_y(), fresh.height());
    }
}

// Canvases of one size follow each other (a chart window built again): each starts white at 96
// dots per inch, whatever the one before drew.
TEST(CanvasSurface, EachNewImageStartsWhite)
{
    auto expect_white = [](const CanvasSurface& c) {
        EXPECT_EQ(c.image().format(), QImage::Format_RGB32);
        // 96 dots per inch / 0.0254 m = 3779.5, rounded to 3780.
        EXPECT_EQ(c.image().dotsPerMeterX(), 3780);
        EXPECT_EQ(c.image().dotsPerMeterY(), 3780);
        int inked = 0;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                inked += c.image().pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(inked, 0);
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        CanvasSurface c(300, 200);
        expect_white(c);
        c.filled_box(0, 0, 299, 199, Qt::red);
        c.resize(300, 201);
        expect_white(c);
        c.filled_box(0, 0, 299, 200, Qt::blue);
        c.resize(300, 200);
        ASSERT_EQ(c.image().size(), QSize(300, 200));
        expect_white(c);
        // Left fully painted on purpose: the next round builds a canvas of this very size and must
        // still find it white.
        c.filled_box(0, 0, 299, 199, Qt::green);
    }
    // A copy of the image taken before a resize keeps what it showed.
    CanvasSurface c(300, 200);
    c.filled_box(0, 0, 299, 199, Qt::red);
    const QImage kept = c.image();
    c.resize(300, 201);
    CanvasSurface d(300, 200);
    expect_white(d);
    EXPECT_EQ(kept.pixelColor(150, 100), QColor(Qt::red));
}
