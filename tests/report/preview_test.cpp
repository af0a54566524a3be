// The report preview: zoom and page arithmetic, the window's buttons, the replayed picture.
#include "platform/preview_surface.h"
#include "report/frmReport.h"
#include "report/preview_calc.h"
#include "report/report_frame.h"

#include "log_capture.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <stdexcept>

namespace taviro {
namespace {

TEST(PreviewCalc, ZoomStepsStayWithinQuarterAndOne)
{
    const std::vector<std::pair<float, float>> in = {{0.25f, 0.5f}, {0.5f, 0.75f}, {0.75f, 1.0f}, {1.0f, 1.0f}};
    for (auto [from, to] : in)
        EXPECT_EQ(preview_zoom_in(from), to) << from;
    const std::vector<std::pair<float, float>> out = {{1.0f, 0.75f}, {0.75f, 0.5f}, {0.5f, 0.25f}, {0.25f, 0.25f}};
    for (auto [from, to] : out)
        EXPECT_EQ(preview_zoom_out(from), to) << from;
}

TEST(PreviewCalc, PagingStopsAtBothEnds)
{
    struct Case {
        double top, view, picture, down, up;
    };
    const Case cases[] = {
        {0, 400, 1000, -400, 0},       // first page down; up from the top stays at 0
        {-400, 400, 1000, -600, 0},    // the bottom meets the viewport's bottom
        {-600, 400, 1000, -600, -200}, // already at the bottom
        {0, 400, 300, 100, 0},         // shorter than the viewport: moved down, back up to 0
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(preview_page_down(c.top, c.view, c.picture), c.down) << c.top;
        EXPECT_DOUBLE_EQ(preview_page_up(c.top, c.view), c.up) << c.top;
    }
    EXPECT_FALSE(preview_hscroll_visible(500, 500));
    EXPECT_TRUE(preview_hscroll_visible(501, 500));
    EXPECT_DOUBLE_EQ(preview_hscroll_max(900, 500), 400);
}

// Draws `pages` pages of rows on the window's picture, as a result window's report_make does.
void draw_pages(frmReport& window, float zoom, int rows)
{
    window.begin_drawing();
    ReportFrame frame(window.surface(), ReportTarget::Preview, zoom);
    frame.start();
    frame.header_block({"Lab", "S", "O", "R"});
    frame.set_font_size(10);
    window.surface().set_current_y(frame.at(200));
    for (int i = 0; i < rows; ++i) {
        frame.row_break_check();
        window.surface().set_current_x(frame.at(50));
        window.surface().print_text(QString::number(i));
    }
    frame.end();
}

TEST(FrmReport, AFailedRedrawIsPassedOverAndLoggedWithItsText)
{
    float zoom = 0.5f;
    frmReport w(&zoom, [](float) { throw std::runtime_error("the page store is full"); });
    test::LogCapture log;
    w.Toolbar1_ButtonClick("Zoom in");
    EXPECT_EQ(zoom, 0.75f);
    EXPECT_EQ(log.lines_of("taviro.report"),
              QStringList({"taviro.report warning: Redrawing the preview at the new zoom failed: "
                           "the page store is full"}));
}

TEST(FrmReport, ZoomButtonsRedrawAtTheNewZoomAndPagesScroll)
{
    float zoom = 0.5f;
    std::vector<float> calls;
    frmReport* window = nullptr;
    frmReport w(&zoom, [&](float z) {
        calls.push_back(z);
        draw_pages(*window, z, 400);
    });
    window = &w;
    w.resize(700, 500);
    w.show();
    draw_pages(w, zoom, 400);
    w.Form_Resize();
    EXPECT_EQ(w.windowTitle(), "Report");

    for (const char* key : {"Zoom in", "Zoom in", "Zoom in", "Zoom out", "Zoom out", "Zoom out", "Zoom out"})
        w.Toolbar1_ButtonClick(key);
    EXPECT_EQ(calls, (std::vector<float>{0.75f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.25f}));
    EXPECT_EQ(zoom, 0.25f);

    // The picture is as many pages high as were drawn, in pixels at the screen's resolution.
    const double pixels_per_twip = w.picReport->logicalDpiX() / 1440.0;
    EXPECT_NEAR(w.picReport->width(), 720 * 4 * pixels_per_twip, 1);
    EXPECT_NEAR(w.picture_height() % int(std::lround(975 * 4 * pixels_per_twip)), 0, 2);
    ASSERT_GT(w.picture_height(), 2 * w.viewport_height());

    w.Toolbar1_ButtonClick("PageUp");
    EXPECT_EQ(w.picture_top(), 0);
    for (int i = 0; i < 50; ++i)
        w.Toolbar1_ButtonClick("PageDn");
    EXPECT_EQ(w.picture_top(), w.viewport_height() - w.picture_height());
    w.Toolbar1_ButtonClick("PageUp");
    EXPECT_EQ(w.picture_top(), 2 * w.viewport_height() - w.picture_height());
    w.Toolbar1_ButtonClick("Something");
    EXPECT_EQ(w.picture_top(), 2 * w.viewport_height() - w.picture_height());

    // A redraw starts at the top left; the scroll bar shows only when the page is wider.
    w.Toolbar1_ButtonClick("Zoom in");
    EXPECT_EQ(w.picture_top(), 0);
    EXPECT_FALSE(w.HScroll1->isVisible());
    zoom = 0.75f;
    w.Toolbar1_ButtonClick("Zoom in");
    EXPECT_TRUE(w.HScroll1->isVisible());
    w.HScroll1_Change(30);
    EXPECT_EQ(w.picture_left(), -30);
}

// Ink rows of a rendered image: first and last row holding a dark pixel.
std::pair<int, int> ink_rows(const QImage& image)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST(PreviewSurface, ReplaysTextAtItsSizeAndOnlyWhatIsAsked)
{
    PreviewSurface s;
    s.set_size(11520, 2 * 15600);
    s.set_band_height(15600);
    s.set_font_size(72);  // one inch
    s.move_to(1440, 1440);
    s.print_text("HHH");
    s.filled_box(0, 15600 + 1440, 1440, 15600 + 2880, Qt::black);  // on the second band
    EXPECT_EQ(s.operation_count(), 2);

    // 96 pixels an inch: a 72 pt capital H is about two thirds of an inch, 60 to 70 pixels.
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.scale(96.0 / 1440, 96.0 / 1440);
        s.play(p, QRectF(0, 0, 11520, 6000));
    }
    const auto [top, bottom] = ink_rows(image);
    ASSERT_GE(top, 96);
    EXPECT_NEAR(bottom - top, 64, 8);
    EXPECT_NEAR(s.text_width("HHH"), 3 * 0.72 * 1440, 0.1 * 1440);

    // Asking for the second page only draws the box, not the text.
    QImage second(800, 400, QImage::Format_RGB32);
    second.fill(Qt::white);
    {
        QPainter p(&second);
        p.scale(96.0 / 1440, 96.0 / 1440);
        p.translate(0, -15600);
        s.play(p, QRectF(0, 15600, 11520, 6000));
    }
    const auto [box_top, box_bottom] = ink_rows(second);
    EXPECT_NEAR(box_top, 96, 1);
    EXPECT_NEAR(box_bottom, 192, 1);

    s.clear();
    EXPECT_EQ(s.operation_count(), 0);
}

}  // namespace
}  // namespace taviro
