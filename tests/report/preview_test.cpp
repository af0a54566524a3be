// The report preview: zoom and page arithmetic, the window's buttons, the replayed picture.
#include "platform/preview_surface.h"
#include "report/frmReport.h"
#include "report/preview_calc.h"
#include "report/report_frame.h"

#include "log_capture.h"
#include "picture_surface.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <cmath>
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

// A report that uses every drawing operation of the frame: header, parameter block, graph area with
// a curve in several colours, marks, lines of no length and a box of no size, coloured texts, a table
// over several pages with print zones and Greek letters, a box across a page boundary, footers.
void draw_sample_report(DrawingSurface& s, float zoom)
{
    ReportFrameOptions options;
    options.now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    ReportFrame frame(s, ReportTarget::Preview, zoom, options);
    frame.start();
    frame.header_block({"Water laboratory", "River sample \u03bb 656 nm", "Ann\tand Bo", "\u0394A per minute"});
    frame.graph_section_title();
    frame.parameter_settings({"Function = TIMESCAN-Fixed interval", "Wavelength = 500 nm", "\u0394\u03bb = 2.0 nm"});
    ReportGraphArea area;
    area.y_title = "(ABS)";
    const auto values = ReportFrame::graph_y_values(3, 0);
    for (int k = 0; k < 6; ++k) {
        area.y_labels[size_t(k)] = QString::number(values[size_t(k)], 'f', 3);
        area.x_labels.emplace_back(100 + 56 * k, QString::number(k * 12.5, 'f', 1));
    }
    frame.graph_area(area);
    const QColor curve[3] = {QColor(255, 0, 0), QColor(0, 128, 255), Qt::black};
    for (int i = 0; i < 280; ++i)
        s.line(frame.at(100 + i), frame.at(380 + 170 * std::sin(i / 23.0)), frame.at(101 + i),
               frame.at(380 + 170 * std::sin((i + 1) / 23.0)), curve[(i / 40) % 3]);
    for (int i = 0; i < 40; ++i) {
        const double x = frame.at(110 + 7 * i) + 7.5 * (i % 3);
        const double y = frame.at(260) + 7.5 * (i % 4);
        s.line(x, y, x, y, curve[i % 3]);
        s.box(x - 2 * frame.u(), y + frame.at(20), x + 2 * frame.u(), y + frame.at(24), curve[(i + 1) % 3]);
    }
    s.filled_box(frame.at(200), frame.at(300), frame.at(200), frame.at(300), Qt::black);
    s.box(frame.at(600), frame.at(900), frame.at(650), frame.at(1100), QColor(0, 160, 0));
    s.set_fore_color(QColor(0, 0, 255));
    s.move_to(frame.at(250), frame.at(250));
    s.print_text("Sample 1");
    s.filled_box(frame.at(250), frame.at(255), frame.at(270), frame.at(258), curve[0]);  // over the text
    s.set_fore_color(Qt::black);
    s.set_current_y(frame.at(ReportFrame::kTablesBelowGraph));
    frame.set_font_size(12);
    frame.section_title("Read data");
    frame.set_font_size(10);
    // Units and signs, a right-to-left word, an arrow and a superscript, a tab, a combining accent
    // and letters the font lacks.
    const QString notes[] = {" ok", " \u0394", " \u00b5g/ml \u00b10.5 \u00b0C \u2013 \u2030",
                             " \u05e9\u05dc\u05d5\u05dd 12", " \u2192 x\u00b2", " a\tb",
                             " e\u0301 \u03f6 \u2040\u2027"};
    for (int r = 0; r < 150; ++r) {
        frame.row_break_check();
        const double y = s.current_y();
        s.move_to(frame.at(50), y);
        s.print_text(QString::number(r + 1) + (r % 7 == 0 ? "-z" : ""));
        s.move_to(frame.at(90), y);
        s.print_line({{QString::number(r * 0.0137, 'f', 4), PrintSep::NextZone},
                      {"\u03bb=" + QString::number(400 + r) + "nm", PrintSep::Adjacent},
                      {notes[r % 7]}});
    }
    s.blank_line();
    frame.end();
}

class PreviewReplay : public ::testing::TestWithParam<float> {};

// The preview replays its own list of operations; what it shows is what the drawing recorded into
// pictures showed, pixel for pixel, whole and in a viewport scrolled across a page boundary, also on
// a device whose resolution is not the default one.
TEST_P(PreviewReplay, ShowsThePixelsOfTheRecordedPictures)
{
    const float zoom = GetParam();
    PreviewSurface preview;
    test::PictureSurface reference;
    draw_sample_report(preview, zoom);
    draw_sample_report(reference, zoom);
    ASSERT_EQ(preview.width(), reference.width());
    ASSERT_EQ(preview.height(), reference.height());
    const double page = 975.0 * report_unit(zoom);
    ASSERT_GE(preview.height(), 3 * page);

    const auto play_preview = [&](QPainter& p, const QRectF& r) { preview.play(p, r); };
    const auto play_reference = [&](QPainter& p, const QRectF& r) { reference.play(p, r); };
    struct View {
        QRectF twips;
        double pixels_per_twip;
        int dpi;
    };
    const View views[] = {
        {QRectF(0, 0, preview.width(), preview.height()), 96.0 / 1440, 0},
        {QRectF(-300, 2 * page - 1000.5, preview.width() + 600, 7000), 96.0 / 1440, 0},
        {QRectF(0, page - 2000, preview.width(), 5000), 120.0 / 1440, 144},
    };
    for (const View& v : views) {
        SCOPED_TRACE(QString("zoom %1, view y %2, dpi %3").arg(zoom).arg(v.twips.y()).arg(v.dpi).toStdString());
        const QImage shown = test::render_twips(play_preview, v.twips, v.pixels_per_twip, v.dpi);
        const QImage expected = test::render_twips(play_reference, v.twips, v.pixels_per_twip, v.dpi);
        const auto [top, bottom] = ink_rows(shown);
        ASSERT_GE(top, 0);  // something was drawn
        const test::ImageDifference diff = test::image_difference(shown, expected);
        EXPECT_EQ(diff.pixels, 0) << "first at " << diff.first.x() << "," << diff.first.y();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryZoom, PreviewReplay, ::testing::Values(0.25f, 0.5f, 0.75f, 1.0f));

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
