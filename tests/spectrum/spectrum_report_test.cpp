// The spectrum report graph, report, preview, quick prints and export: on the recording
// surface, one PDF read back and one workbook read back.

#include "counting_forms.h"
#include "spectrum_setup.h"

#include "spectrum/dlgSpectrum.h"
#include "spectrum/frmSpectrum.h"
#include "spectrum/spectrum_export.h"
#include "report/quick_print.h"
#include "spectrum/spectrum_quick_print.h"
#include "spectrum/spectrum_report.h"
#include "spectrum/spectrum_report_graph.h"
#include "preview_pixels.h"

#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "doubles/pdf_print_target.h"
#include "platform/data_folder.h"
#include "platform/grid.h"
#include "platform/printer_surface.h"
#include "doubles/recording_surface.h"
#include "doubles/scripted_prompts.h"
#include "report/frmReport.h"
#include "test_env.h"

#include <QComboBox>
#include <gtest/gtest.h>
#include <cmath>

namespace taviro {
namespace {

constexpr double kU = 16;  // report unit on paper, twips
const QString kFooterGap(55, u' ');

// Track, peak and valley cells name their table, row and column ("t3c1").
GridCellText cells(char table)
{
    return [table](int row, int col) { return QString("%1%2c%3").arg(table).arg(row).arg(col); };
}

std::vector<const DrawOp*> texts_equal(const RecordingSurface& s, const QString& text)
{
    std::vector<const DrawOp*> found;
    for (const DrawOp& o : s.ops())
        if (o.kind == DrawOp::Kind::Text && o.text == text)
            found.push_back(&o);
    return found;
}

const DrawOp* text_op(const RecordingSurface& s, const QString& text)
{
    const auto found = texts_equal(s, text);
    return found.empty() ? nullptr : found.front();
}

// The segment of chart column c (drawn from x c + 99 to c + 100), or null.
const DrawOp* segment(const RecordingSurface& s, int c, double tpp = kU)
{
    for (const DrawOp& o : s.ops())
        if (o.kind == DrawOp::Kind::Line && o.x1 == (c + 99) * tpp && o.x2 == (c + 100) * tpp)
            return &o;
    return nullptr;
}

class SpectrumReport : public ::testing::Test {
protected:
    SpectrumReport()
    {
        init_colors(state);
        SpectrumState& s = state.spectrum_state;
        s.measure_mode = 0;
        test::set_spectrum_400_800(s);
        s.scan_speed = 1;
        set_display(400, 800, 1, 0);
        s.curve_count = 1;
        s.curve_state[1] = 2;
        for (auto& v : state.spectra[1])
            v = 0.5;
        for (int16_t* flag : {&s.print_date, &s.print_page_number, &s.print_parameter, &s.print_track_data,
                              &s.print_peak_data, &s.print_valley_data, &s.print_read_data})
            *flag = 1;
        input.header = {"Water lab", "Sample", "Operator", ""};
        input.track = cells('t');
        input.peak = cells('p');
        input.valley = cells('v');
        options.now = QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0));
    }

    void TearDown() override
    {
        EXPECT_TRUE(prompts.unexpected().isEmpty()) << qPrintable(prompts.unexpected().join(" | "));
    }

    void set_display(int start, int stop, double high, double low)
    {
        SpectrumState& s = state.spectrum_state;
        s.display_start = int16_t(start);
        s.display_stop = int16_t(stop);
        s.display_high = high;
        s.display_low = low;
        s.column_step = (stop - start) / 280.0;
    }

    ScriptedPrompts prompts;
    SharedState state;
    SpectrumReportInput input;
    ReportFrameOptions options;
};

// ---- graph ---------------------------------------------------------------------------------

TEST_F(SpectrumReport, CurvesResampleOntoTheColumns)
{
    // A reading that grows 0.001 a nm from 0.1 at 400 nm.
    auto value = [](double nm) { return 0.1 + 0.001 * (nm - 400); };
    for (int c = 0; c < kGridPoints; ++c)
        state.spectra[1][size_t(c)] = value(c + kGridFirstNm);
    struct Case {
        int span;
        std::vector<std::pair<int, double>> columns;  // column, nm above the display start
        int segments;  // a column where two nm steps meet is drawn twice
    } cases[] = {
        {2, {{0, 0}, {70, 0.5}, {140, 1}, {280, 2}}, 281},
        {279, {{0, 0}, {100, 100}, {280, 279}}, 558},
        {280, {{1, 1}, {279, 279}, {280, 280}}, 280},
        {420, {{1, 2}, {3, 4}, {280, 420}}, 280},  // 1.5 nm a column: halves to even
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.span);
        set_display(400, 400 + k.span, 1, 0);
        RecordingSurface paper;
        print_draw_curve(state, paper, 16);
        const SpectrumState& s = state.spectrum_state;
        EXPECT_EQ(s.display_span, k.span);
        EXPECT_DOUBLE_EQ(s.column_step, k.span / 280.0);
        for (const auto& [column, nm] : k.columns)
            EXPECT_NEAR(s.plot_curve[size_t(column)], value(400 + nm), 1e-12) << column;
        const auto lines = paper.ops_of(DrawOp::Kind::Line);
        ASSERT_EQ(int(lines.size()), k.segments);
        const DrawOp* first = segment(paper, 1);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->color, QColor(255, 0, 0));  // curve 1's colour
        EXPECT_DOUBLE_EQ(first->y1, std::round(520 - value(400) * 280) * kU);

        // The preview at zoom 0.25 draws the same in quarter units.
        RecordingSurface preview;
        print_draw_curve(state, preview, 4);
        const auto small = preview.ops_of(DrawOp::Kind::Line);
        ASSERT_EQ(small.size(), lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            ASSERT_DOUBLE_EQ(small[i].y2 * 4, lines[i].y2);
    }
}

TEST_F(SpectrumReport, CurvesClampToTheBoxAndBreakAtZero)
{
    set_display(400, 680, 1, 0);  // column c is 400 + c nm
    auto& curve = state.spectra[1];
    auto at = [&](int c) -> double& { return curve[size_t(400 + c - kGridFirstNm)]; };
    for (int c = 10; c <= 20; ++c)
        at(c) = 2.0;
    for (int c = 30; c <= 40; ++c)
        at(c) = -0.5;
    at(50) = 0.0;
    // Curve 2 is hidden: nothing of its colour.
    state.spectrum_state.curve_count = 2;
    state.spectra[2] = state.spectra[1];

    RecordingSurface s;
    print_draw_curve(state, s, 16);
    for (const DrawOp& o : s.ops())
        ASSERT_NE(o.color, QColor(0, 0, 255));
    const QColor red(255, 0, 0);
    ASSERT_TRUE(segment(s, 10));
    EXPECT_EQ(segment(s, 10)->color, red);  // up to the edge
    for (int c = 11; c <= 20; ++c) {
        ASSERT_TRUE(segment(s, c)) << c;
        EXPECT_EQ(segment(s, c)->color, QColor(0, 0, 0)) << c;  // along the top edge
        EXPECT_DOUBLE_EQ(segment(s, c)->y1, 240 * kU);
    }
    // Below a display_low of 0 the limited value is 0: no segment starts there.
    ASSERT_TRUE(segment(s, 30));
    EXPECT_DOUBLE_EQ(segment(s, 30)->y2, 520 * kU);
    for (int c = 31; c <= 41; ++c)
        EXPECT_FALSE(segment(s, c)) << c;
    EXPECT_TRUE(segment(s, 42));
    EXPECT_TRUE(segment(s, 50));
    EXPECT_FALSE(segment(s, 51));  // one column gap after a reading of exactly 0
    EXPECT_TRUE(segment(s, 52));
    // The active curve's columns stay as resampled, not limited.
    EXPECT_EQ(state.spectrum_state.plot_curve[10], 2.0);
    EXPECT_EQ(state.spectrum_state.plot_curve[30], -0.5);

    // With display_low above 0 the same readings run black along the bottom edge, and the 0
    // reading, limited up, draws.
    set_display(400, 680, 1, 0.1);
    RecordingSurface t;
    print_draw_curve(state, t, 16);
    for (int c = 31; c <= 40; ++c) {
        ASSERT_TRUE(segment(t, c)) << c;
        EXPECT_EQ(segment(t, c)->color, QColor(0, 0, 0));
        EXPECT_DOUBLE_EQ(segment(t, c)->y2, 520 * kU);
    }
    EXPECT_TRUE(segment(t, 51));

    // No curve in state 2: the screen curve becomes zeros.
    state.spectrum_state.curve_state[1] = 1;
    RecordingSurface v;
    print_draw_curve(state, v, 16);
    for (double value : state.spectrum_state.plot_curve)
        ASSERT_EQ(value, 0.0);
}

TEST_F(SpectrumReport, MarksAreNumberedPerKindInTableOrder)
{
    SpectrumState& s = state.spectrum_state;
    s.track_row_count = 3;
    state.track_rows[0] = {true, 10, 100};
    state.track_rows[1] = {false, 30, 150};
    state.track_rows[2] = {true, 50, 200};
    state.derivative_track_rows[2] = {true, 50, 400};
    s.peak_row_count = 3;
    state.peak_rows[0] = {true, 60, 120};
    state.peak_rows[1] = {false, 70, 130};
    state.peak_rows[2] = {true, 80, 140};
    s.valley_row_count = 1;
    state.valley_rows[0] = {true, 90, 250};
    const QColor grey(128, 128, 128), blue(0, 0, 255), magenta(255, 0, 255);

    for (int16_t order : {0, 1}) {
        SCOPED_TRACE(order);
        s.derivative_order = order;
        RecordingSurface p;
        p.set_fore_color(Qt::green);
        print_draw_mark(state, p, 16);
        EXPECT_EQ(p.fore_color(), QColor(Qt::green));
        QStringList labels;
        for (const DrawOp& o : p.ops_of(DrawOp::Kind::Text))
            labels << o.text + "/" + o.color.name();
        const QString g = grey.name(), b = blue.name(), m = magenta.name();
        QStringList want = {" 1/" + g, " 2/" + g, " 1/" + b, " 2/" + b, " 1/" + m};
        if (order == 1)
            want.insert(2, " 1/" + g);  // the derivative track mark, its own count
        EXPECT_EQ(labels, want);

        // Track mark 2 (grid row 3): centred on x 150, bottom 7 units above y 420.
        const auto texts = p.ops_of(DrawOp::Kind::Text);
        const DrawOp& second = texts[1];
        EXPECT_DOUBLE_EQ((second.x1 + second.x2) / 2, 150 * kU);
        EXPECT_DOUBLE_EQ(second.y2, 413 * kU);
        const auto lines = p.ops_of(DrawOp::Kind::Line);
        EXPECT_EQ(int(lines.size()), order == 1 ? 9 : 6);
        EXPECT_DOUBLE_EQ(lines[0].x1, 110 * kU);  // apex on the point (110, 320)
        EXPECT_DOUBLE_EQ(lines[0].y1, 320 * kU);
        EXPECT_DOUBLE_EQ(lines[0].x2, 113 * kU);
        EXPECT_DOUBLE_EQ(lines[0].y2, 313 * kU);
        if (order == 1) {
            const DrawOp& d = texts[2];
            EXPECT_DOUBLE_EQ(d.y2, (720 - 90 - 7) * kU);  // on the derivative graph
        }
        const auto boxes = p.ops_of(DrawOp::Kind::Box);
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_DOUBLE_EQ(boxes[1].x1, 178 * kU);  // peak of grid row 3 at (180, 360)
        EXPECT_DOUBLE_EQ(boxes[1].y2, 362 * kU);
        EXPECT_EQ(boxes[2].color, magenta);
    }
}

// ---- report on paper -----------------------------------------------------------------------

TEST_F(SpectrumReport, OnePageReportHasNoFooterAndSharesLinesBetweenBlocks)
{
    SpectrumState& s = state.spectrum_state;
    s.print_read_data = 0;
    s.print_valley_data = 0;
    s.derivative_order = 1;
    s.derivative_max = 0.01;
    s.derivative_min = -0.01;
    set_display(400, 801, 1, 0);
    s.track_row_count = 3;
    state.track_rows[0] = {true, 10, 100};
    state.track_rows[1] = {false, 20, 100};
    state.track_rows[2] = {true, 30, 100};

    RecordingSurface p;
    draw_spectrum_report(p, ReportTarget::Printer, 1.0f, state, input, options);
    EXPECT_EQ(p.count(DrawOp::Kind::NewPage), 0);
    EXPECT_EQ(p.count(DrawOp::Kind::EndDocument), 1);
    EXPECT_EQ(p.find_text(kFooterGap), nullptr);  // one page: no number

    const QStringList parameters = {"Function = SPECTRUM", "Start wavelength = 400 nm",
                                    "Stop wavelength = 800 nm", "Measure mode = ABS",
                                    "Low value = 0.0000 ABS", "High value = 3.0000 ABS",
                                    "Scan speed = Normal"};
    double y = 0;
    for (const QString& line : parameters) {
        const DrawOp* o = text_op(p, line);
        ASSERT_TRUE(o) << qPrintable(line);
        EXPECT_DOUBLE_EQ(o->x1, 430 * kU);
        EXPECT_GT(o->y1, y);
        y = o->y1;
    }
    // Each x label is the wavelength under its long tick, rounded to a whole nm.
    for (const char* label : {"400.0", "480.0", "560.0", "641.0", "721.0", "801.0"})
        EXPECT_EQ(texts_equal(p, label).size(), 2u) << label;  // main and derivative axes
    EXPECT_TRUE(text_op(p, "1st Derivative"));
    EXPECT_TRUE(text_op(p, "(ABS/dLambda)"));

    // With a derivative the tables start at 780u and the track table has D-Value in both blocks.
    EXPECT_DOUBLE_EQ(text_op(p, "Track data")->y1, 780 * kU);
    const auto d_values = texts_equal(p, "D-Value");
    ASSERT_EQ(d_values.size(), 2u);
    EXPECT_DOUBLE_EQ(d_values[0]->x1, 250 * kU);
    EXPECT_DOUBLE_EQ(d_values[1]->x1, 560 * kU);
    // Rows 1 "V", 2 "X", 3 "V": entries 1 and 2 share a line, the second with grid row 3's texts.
    const DrawOp* one = text_op(p, "t1c1");
    const DrawOp* two = text_op(p, "t3c3");
    ASSERT_TRUE(one && two);
    EXPECT_DOUBLE_EQ(one->x1, 90 * kU);
    EXPECT_DOUBLE_EQ(two->x1, 560 * kU);
    EXPECT_DOUBLE_EQ(two->y1, one->y1);
    EXPECT_FALSE(text_op(p, "t2c1"));
    // An empty table still has its title and headings; no derivative column outside the track table.
    EXPECT_TRUE(text_op(p, "Peak data"));
    EXPECT_EQ(texts_equal(p, "No.").size(), 4u);
    EXPECT_FALSE(text_op(p, "Valley data"));
}

TEST_F(SpectrumReport, LongReportNumbersEveryPage)
{
    // "Read data" 400..800 nm: 401 rows over several pages.
    RecordingSurface p;
    draw_spectrum_report(p, ReportTarget::Printer, 1.0f, state, input, options);
    const int pages = p.count(DrawOp::Kind::NewPage) + 1;
    ASSERT_GE(pages, 3);
    EXPECT_TRUE(text_op(p, "400nm"));
    EXPECT_TRUE(text_op(p, "800nm"));
    EXPECT_TRUE(text_op(p, " 401"));
    EXPECT_FALSE(text_op(p, " 402"));
    EXPECT_TRUE(text_op(p, ".5000"));

    const auto& ops = p.ops();
    int page = 1;
    for (size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].kind != DrawOp::Kind::NewPage)
            continue;
        // The closed page's number (then the time) one empty line below its last text; the next
        // page at 1000 twips.
        const DrawOp& footer = ops[i - 2];
        EXPECT_TRUE(footer.text.startsWith(QString(" %1").arg(page) + kFooterGap)) << qPrintable(footer.text);
        EXPECT_EQ(ops[i - 1].text, " 09:00:00");
        EXPECT_GT(footer.y1, ops[i - 3].y2);
        EXPECT_DOUBLE_EQ(ops[i + 1].y1, 1000);
        ++page;
    }
    const DrawOp* last = p.find_text(QString(" %1").arg(pages) + kFooterGap + "2026-12-14");
    ASSERT_TRUE(last);
    EXPECT_DOUBLE_EQ(last->y1, 875 * kU);
}

// ---- preview -------------------------------------------------------------------------------

TEST_F(SpectrumReport, PreviewStacksPagesWithBands)
{
    RecordingSurface v;
    draw_spectrum_report(v, ReportTarget::Preview, 0.5f, state, input, options);
    const double u = 8;
    EXPECT_EQ(v.count(DrawOp::Kind::NewPage), 0);
    EXPECT_EQ(text_op(v, "Water lab")->font_size, 8);
    EXPECT_EQ(text_op(v, "Subject:")->font_size, 7);
    EXPECT_EQ(text_op(v, "Track data")->font_size, 6);
    EXPECT_EQ(text_op(v, "Wavelength(nm)")->font_size, 4);

    std::vector<size_t> bands;
    for (size_t i = 0; i < v.ops().size(); ++i)
        if (v.ops()[i].kind == DrawOp::Kind::FilledBox && v.ops()[i].color == QColor(128, 128, 128))
            bands.push_back(i);
    const int pages = int(bands.size()) + 1;
    ASSERT_GE(pages, 3);
    EXPECT_DOUBLE_EQ(v.width(), 720 * u);
    EXPECT_DOUBLE_EQ(v.height(), pages * 975 * u);
    EXPECT_EQ(state.report_page_offset, int32_t(pages * 975 * u));
    for (size_t k = 0; k < bands.size(); ++k) {
        const DrawOp& band = v.ops()[bands[k]];
        EXPECT_DOUBLE_EQ(band.y1, (k + 1) * 975 * u);
        EXPECT_DOUBLE_EQ(band.y2, ((k + 1) * 975 + 50) * u);
        EXPECT_DOUBLE_EQ(band.x2, 720 * u);
        EXPECT_TRUE(v.ops()[bands[k] - 2].text.startsWith(QString(" %1").arg(k + 1) + kFooterGap));
        EXPECT_DOUBLE_EQ(v.ops()[bands[k] + 1].y1, ((k + 1) * 975 + 150) * u);  // the page's first row
    }
    const DrawOp* last = v.find_text(QString(" %1").arg(pages) + kFooterGap);
    ASSERT_TRUE(last);
    EXPECT_DOUBLE_EQ(last->y1, (pages * 975 - 100) * u);

    // One page: a picture of one page, no band, the number 100u above the bottom; D_Value heading.
    SpectrumState& s = state.spectrum_state;
    s.print_read_data = 0;
    s.print_peak_data = 0;
    s.print_valley_data = 0;
    s.derivative_order = 2;
    s.derivative_max = 1;
    RecordingSurface one;
    draw_spectrum_report(one, ReportTarget::Preview, 0.5f, state, input, options);
    EXPECT_DOUBLE_EQ(one.width(), 5760);
    EXPECT_DOUBLE_EQ(one.height(), 7800);
    EXPECT_EQ(state.report_page_offset, 7800);
    ASSERT_TRUE(one.find_text(" 1" + kFooterGap));
    EXPECT_DOUBLE_EQ(one.find_text(" 1" + kFooterGap)->y1, 7000);
    EXPECT_EQ(texts_equal(one, "D_Value").size(), 2u);
    EXPECT_FALSE(text_op(one, "D-Value"));
    EXPECT_DOUBLE_EQ(text_op(one, "Track data")->y1, 780 * u);
}

// The preview drawn by the window's report_make at every zoom shows the pixels of the report drawn
// into pictures, curves and all.
TEST_F(SpectrumReport, PreviewAtEveryZoomShowsThePicturesPixels)
{
    SpectrumState& s = state.spectrum_state;
    s.print_date = 0;
    s.curve_count = 2;
    s.curve_state[2] = 2;
    for (size_t i = 0; i < state.spectra[1].size(); ++i) {
        state.spectra[1][i] = 0.5 + 0.6 * std::sin(double(i) / 17);
        state.spectra[2][i] = 0.3 + 0.2 * std::cos(double(i) / 5);
    }
    for (const float zoom : {0.25f, 0.5f, 0.75f, 1.0f}) {
        SCOPED_TRACE(zoom);
        spectrum_report_make(state, zoom, input);
        EXPECT_TRUE(test::preview_shows(
            [&](DrawingSurface& surface) { draw_spectrum_report(surface, ReportTarget::Preview, zoom, state, input); }));
    }
    close_report_preview();
}

// ---- quick prints --------------------------------------------------------------------------

TEST_F(SpectrumReport, QuickPrintsCarryOnlyTheirPart)
{
    SpectrumState& s = state.spectrum_state;
    s.derivative_order = 1;
    s.derivative_max = 1;
    s.derivative_min = -1;
    std::array<double, 281> derivative{};
    derivative.fill(0.5);

    RecordingSurface g;
    g.set_font_size(10.5);
    draw_spectrum_graph_quick_print(g, state, derivative);
    EXPECT_FALSE(g.find_text("Water lab"));
    EXPECT_FALSE(text_op(g, "Graph"));
    EXPECT_FALSE(g.find_text("Function"));
    EXPECT_EQ(g.count(DrawOp::Kind::FilledBox), 0);
    const auto axes = texts_equal(g, "Wavelength(nm)");
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_DOUBLE_EQ(axes[0]->x2, 380 * kU);
    EXPECT_DOUBLE_EQ(axes[0]->y1, 545 * kU);
    EXPECT_DOUBLE_EQ(axes[1]->y1, 745 * kU);
    EXPECT_EQ(axes[0]->font_size, 8);
    // The derivative curve in its box: 0.5 of -1..1 at y 720 - 1.5 x 70 = 615, the active colour.
    int derivative_segments = 0;
    for (const DrawOp& o : g.ops_of(DrawOp::Kind::Line))
        if (o.y1 == 615 * kU && o.y2 == 615 * kU && o.color == QColor(255, 0, 0))
            ++derivative_segments;
    EXPECT_EQ(derivative_segments, 280);
    EXPECT_EQ(g.count(DrawOp::Kind::EndDocument), 1);
    EXPECT_EQ(g.font_size(), 10);  // back to the entry size, halves to even

    // Data of the track tab: 100 rows, two to a line, D-Value in both blocks, a second page
    // without headings.
    s.track_row_count = 100;
    for (int i = 0; i < 100; ++i)
        state.track_rows[size_t(i)] = {true, int16_t(i), 100};
    RecordingSurface t;
    draw_spectrum_data_quick_print(t, state, 1, cells('t'));
    EXPECT_FALSE(t.find_text("Track data"));
    EXPECT_EQ(t.count(DrawOp::Kind::FilledBox), 0);
    EXPECT_EQ(texts_equal(t, "No.").size(), 2u);
    EXPECT_DOUBLE_EQ(texts_equal(t, "D-Value")[1]->x1, 560 * kU);
    EXPECT_EQ(t.count(DrawOp::Kind::NewPage), 1);
    EXPECT_DOUBLE_EQ(text_op(t, " 100")->x1, 360 * kU);
    const auto& ops = t.ops();
    for (size_t i = 0; i + 1 < ops.size(); ++i)
        if (ops[i].kind == DrawOp::Kind::NewPage) {
            // A left-block row continues, never a right-block one.
            EXPECT_DOUBLE_EQ(ops[i + 1].y1, 1000);
            EXPECT_DOUBLE_EQ(ops[i + 1].x1, 50 * kU);
            EXPECT_EQ(ops[i + 1].text.toInt() % 2, 1);
        }
    EXPECT_EQ(t.find_text(kFooterGap), nullptr);

    // Peak tab: three columns; an unknown tab prints nothing.
    RecordingSurface pk;
    draw_spectrum_data_quick_print(pk, state, 2, cells('p'));
    EXPECT_EQ(texts_equal(pk, "No.").size(), 2u);
    EXPECT_FALSE(text_op(pk, "D-Value"));
    RecordingSurface none;
    draw_spectrum_data_quick_print(none, state, 4, cells('p'));
    EXPECT_TRUE(none.ops().empty());
}

TEST_F(SpectrumReport, ParameterPageShowsTheDialogAsItStands)
{
    state.spectrum_state.report_text = {"Water lab", "", "", ""};
    dlgSpectrum dialog(state);
    dialog.cmbInst[0]->setEditText("450");  // edited, not stored
    const QStringList lines = spectrum_parameter_lines(dialog);
    EXPECT_EQ(lines, (QStringList{"Function = SPECTRUM", "Start wavelength(nm)=450", "Stop wavelength(nm)=800",
                                  "Measure mode=ABS", "Low value(ABS)=0.000", "High value(ABS)=3.000",
                                  "Scan speed=Normal"}));
    RecordingSurface s;
    draw_parameter_page(s, lines, ParameterPageFont::Rounded);
    EXPECT_EQ(s.texts(), lines);
    EXPECT_DOUBLE_EQ(s.ops().front().x1, 1600);
    EXPECT_EQ(s.ops().front().font_size, 12);
    EXPECT_EQ(s.count(DrawOp::Kind::EndDocument), 1);
    EXPECT_EQ(state.spectrum_state.start_wavelength, 400);
}

// ---- real files ----------------------------------------------------------------------------

TEST_F(SpectrumReport, PrintedReportReadsBackFromPdf)
{
    SpectrumState& s = state.spectrum_state;
    s.track_row_count = 1;
    state.track_rows[0] = {true, 100, 150};
    s.peak_row_count = 1;
    state.peak_rows[0] = {true, 120, 100};
    const QString pdf = test::fresh_folder("spectrum") + "/report.pdf";
    PdfPrintTarget target(pdf);
    set_print_target(&target);
    spectrum_print_report(state, input);
    set_print_target(nullptr);

    const QString text = test::pdf_text(pdf);
    ASSERT_FALSE(text.isEmpty());
    for (const char* part : {"Water lab", "Graph", "Parameter settings", "Function = SPECTRUM",
                             "Start wavelength = 400 nm", "Measure mode = ABS", "Low value = 0.0000 ABS",
                             "High value = 3.0000 ABS", "Scan speed = Normal", "(ABS)", "Wavelength(nm)",
                             "Track data", "Peak data", "Valley data", "Read data", "t1c1", "p1c2",
                             "400nm", "800nm", ".5000"})
        EXPECT_TRUE(text.contains(part)) << part;
    EXPECT_GE(text.count('\f'), 3);
}

TEST_F(SpectrumReport, WorkbookHoldsTablesThenShownCurves)
{
    test::FakeForms forms;
    state.forms = &forms;
    frmSpectrum window(state);  // its load empties the store: the curves follow
    SpectrumState& s = state.spectrum_state;
    s.start_wavelength = 400.5;  // whole nm 400 to 402, halves to even
    s.stop_wavelength = 401.5;
    s.curve_count = 3;
    s.curve_state[1] = 0;
    s.curve_state[2] = 1;
    s.curve_state[3] = 2;
    state.spectra[2][400 - kGridFirstNm] = 0.5;
    state.spectra[3][402 - kGridFirstNm] = -0.0123;
    s.valley_row_count = 0;
    s.peak_row_count = 1;
    s.track_row_count = 2;
    for (Grid* g : {window.fgdTrack, window.fgdPeak, window.fgdValley}) {
        g->set_text(1, 0, " 1  V");
        g->set_text(1, 1, "500.00nm");
        g->set_text(1, 2, ".5000");
    }
    Grid& track = *window.fgdTrack;
    track.set_cols(4);
    track.set_text(0, 3, "D-Value");
    track.set_text(2, 0, " 2  X");

    prompts.expect_input("Key in a file name", "Scan 1.XLS");
    prompts.expect("File export to Excel completed.\r\nFile path ");
    const QString path = spectrum_export_excel(state, window);
    ASSERT_EQ(path, data_path("Scan 1.xlsx"));

    const char* script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames)
for ws in wb.worksheets:
    print(ws.title, ws.max_row, ws.max_column, ws["A1"].font.sz)
print(repr(wb["Track data"]["A3"].value), repr(wb["Track data"]["D1"].value))
r1, r2 = wb["Read data1"], wb["Read data2"]
print([c.value for c in r1["A"]], r1["B1"].value, r2["B3"].value)
print(r1["B1"].number_format, r2["B1"].number_format, r2["B1"].value, wb["Peak data"]["C2"].number_format)
)";
    const test::PythonRun py = test::run_python(script, path);
    ASSERT_TRUE(py.finished);
    const QStringList& out = py.lines;
    ASSERT_EQ(out.size(), 9) << py.errors;
    // Each sheet was added before the previous one: the file holds them in reverse order.
    EXPECT_EQ(out[0], "['Read data2', 'Read data1', 'Track data', 'Peak data', 'Valley data']");
    EXPECT_EQ(out[1], "Read data2 3 2 9.0");
    EXPECT_EQ(out[2], "Read data1 3 2 9.0");
    EXPECT_EQ(out[3], "Track data 3 4 9.0");
    EXPECT_EQ(out[4], "Peak data 2 3 9.0");
    EXPECT_EQ(out[5], "Valley data 1 3 9.0");  // the title row alone
    EXPECT_EQ(out[6], "' 2  X' 'D-Value'");
    // Read data1 is curve 2 (curve 1 hidden), Read data2 the active curve 3.
    EXPECT_EQ(out[7], "['400nm', '401nm', '402nm'] 0.5 -0.0123");
    // The curve values carry their pattern, so 0.5 shows as .5000 and 0 as .0000.
    EXPECT_EQ(out[8], "###.0000 ###.0000 0 #.0000");
}

TEST_F(SpectrumReport, BlankExportNameEndsSilently)
{
    TextTableModel g;
    state.spectrum_state.curve_count = 0;
    prompts.expect_input("Key in a file name", "   ");
    EXPECT_TRUE(export_sheets(spectrum_sheets(state, g, g, g), {}).isEmpty());
    EXPECT_TRUE(prompts.unmet().isEmpty());
}

}  // namespace
}  // namespace taviro
