// The spectrum result window: the scrollable chart with cross-hairs and rubber band, the two
// read-outs, and the track, peak and valley lists under a tab strip.

#include "frmSpectrum.h"

#include "spectrum/spectrum_export.h"
#include "spectrum/spectrum_quick_print.h"
#include "spectrum/spectrum_report.h"
#include "spectrum_display_calc.h"
#include "spectrum_filters.h"
#include "spectrum_scan.h"

#include "chart/chart_lists_block.h"
#include "chart/chart_picture.h"
#include "chart/crosshair.h"
#include "chart/mark_lists.h"
#include "platform/frame_pacer.h"
#include "platform/window_units.h"

#include "core/codes.h"
#include "core/format.h"
#include "core/helpers.h"
#include "core/main_form.h"
#include "core/shared_state.h"
#include "platform/canvas_surface.h"
#include "platform/grid.h"
#include "platform/param_dialog.h"
#include "platform/prompts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <algorithm>
#include <cstdlib>

namespace taviro {
namespace {

// Chart picture sizes in twips: the plain chart, and the square the loading starts with.
constexpr int kPictureWidth = 5600;
constexpr int kPictureHeight = 5700;
// Most points the track list takes. Its grid is made with 101 rows: these and the header row.
constexpr int kTrackRowsMax = 100;
// Each list column, and the track list's columns while a derivative adds its "D-Value".
constexpr int kListColumnTwips = 1500;
// Row number, wavelength and value, and the derivative value while a pane is shown.
constexpr int kTrackColumnsMax = 4;
// The chart grown downwards to hold the derivative pane, twips.
constexpr int kDerivativePictureHeight = 8480;

// The widest texts the read-outs show (wavelengths to 1100 nm, %T to 120, derivatives).
// The x title of the three lists.
const QString kListX = QStringLiteral("Lambda");

// minimumSizeHint measures these to size each half of the window; a longer read-out format needs
// its widest text added here.
const char* const kWidestReadouts[] = {"WL= 1100.00nm  Data= 120.000", "WL= 1100.00nm  Data= -0.3000",
                                       "X1=1100.00nm  Y1=120.000", "Derivative Data= -99.9999"};

}  // namespace

// The scan receives this window and the store by reference, so org_data_ must be created before
// scan_. The members are declared in that order, which also destroys the scan before the store it
// refers to.
frmSpectrum::frmSpectrum(SharedState& state, QWidget* parent)
    : ChartListsWindow(state, parent), org_data_(std::make_unique<OrgData>()),
      scan_(std::make_unique<SpectrumScan>(state, *this, *org_data_))
{
    setWindowTitle("Spectrum");
    build_controls();
    // Narrower than its whole size the lists and their tabs scroll, down to where the layout holds:
    // the tab strip (W/2 - 300 by H - 300 twips) keeps its pages' 200 by 500 twips of margins.
    setMinimumSize(least_layout_size(this, 1000, 800));
    // Wide enough for the track list's columns with a derivative's beside the chart: the lists
    // take the right half less 500 twips of margins.
    const int lists = 2 * (fgdTrack->view_width(twips_to_px(this, kTrackColumnsMax * kListColumnTwips)) + twips_to_px(this, 500));
    // The window opens at no less than 780 by 440 pixels, and larger where the lists or the size
    // hint need it.
    resize(std::max({780, lists, minimumSizeHint().width()}), std::max(440, minimumSizeHint().height()));

    set_form_visible(false);
    // The empty chart is drawn once, below, when the picture has its size.
    reset_form();
    init();
    current_tab = 0;
    init_data_area();
    set_track(false);
    picScroll->setGeometry(twips_to_px(this, 75), block_->chart_top(), twips_to_px(this, 5700), twips_to_px(this, 5700));
    picSpectrum->move(0, 0);
    // The widget alone: the frame drawn next gives the picture its size and the canvas its image.
    picSpectrum->resize(twips_to_px(this, 5700), twips_to_px(this, 5700));
    draw_empty_chart();
}

// Defined here because the header only forward-declares SpectrumScan, and unique_ptr needs the
// complete type to delete it.
frmSpectrum::~frmSpectrum() = default;

void frmSpectrum::build_controls()
{
    // The three pages share this block: captions, grid rows and columns are given in the order
    // track, peak, valley, the same order that list() and Frame1 use.
    make_block({{"Track data", "Peak data", "Valley data"}, {101, 282, 282}, {3, 3, 3}, true, true});
    VScroll1 = block_->VScroll1;
    HScroll1 = block_->HScroll1;
    picScroll = block_->picScroll;
    picSpectrum = block_->picture;
    connect(picSpectrum, &ChartPicture::mouse_down, this, &frmSpectrum::picSpectrum_MouseDown);
    // The held buttons are dropped: the move handler tells a band drag from plain tracking by
    // shpZoom_visible.
    connect(picSpectrum, &ChartPicture::mouse_move, this,
            [this](Qt::MouseButtons, QPointF pos) { picSpectrum_MouseMove(pos); });
    connect(picSpectrum, &ChartPicture::mouse_up, this, &frmSpectrum::picSpectrum_MouseUp);
}

// ---- the store -----------------------------------------------------------------------------

void frmSpectrum::clear_array()
{
    // The taviro:: prefix is needed in these forwarders. Without it the name finds this member
    // function, which hides the free one of the same name.
    taviro::clear_array(state_, *org_data_);
}

void frmSpectrum::copy_org_data()
{
    taviro::copy_org_data(state_, *org_data_);
}

void frmSpectrum::save_org_data(int16_t datacount)
{
    taviro::save_org_data(state_, *org_data_, datacount);
}

void frmSpectrum::load_org_data(int16_t intDataset, int16_t intNum, double dblData)
{
    taviro::load_org_data(*org_data_, intDataset, intNum, dblData);
}

// ---- the display ---------------------------------------------------------------------------

void frmSpectrum::init()
{
    init_spectrum(state_.spectrum_state);
    // Three columns are the plain list; this takes away the "D-Value" column that DerivateDrawData
    // adds.
    fgdTrack->set_cols(3);
}

void frmSpectrum::zoom_cursor()
{
    taviro::zoom_cursor(state_.spectrum_state);
}

void frmSpectrum::zoom_auto()
{
    taviro::zoom_auto(state_.spectrum_state);
}

void frmSpectrum::zoom_data()
{
    SpectrumState& s = state_.spectrum_state;
    // The display range is spread over 280 columns: 400 to 820 gives a span of 420 and a step of
    // 1.5 for each column. Both are set before drawing so the frame and curves work from the
    // current range.
    s.display_span = static_cast<int16_t>(s.display_stop - s.display_start);
    s.column_step = s.display_span / 280.0;
    draw_chart_frame(state_, picSpectrum->canvas(), this);
    draw_curves(state_, picSpectrum->canvas());
    // Redrawing also empties the lists, so tracked points, peaks and valleys do not outlast the
    // range they were taken in. Callers that want to keep them must not come through here.
    init_data_area();
    picSpectrum->refresh();
}

void frmSpectrum::draw_data()
{
    // The new segments end at the columns from the last drawn one to plot_column, each joining
    // x 59 + c to 60 + c: only that strip of the chart paints again, two columns wider each side.
    // Its last four columns stay unsettled: the next point's segment starts there.
    const int first = state_.spectrum_state.plot_column;
    // Drawing advances plot_column, so the old value is taken before this call and the new one
    // after it.
    draw_live(state_, picSpectrum->canvas());
    const int last = state_.spectrum_state.plot_column;
    const int height = picSpectrum->height();
    // With first 10 and last 14, the settled strip starts at kPlotLeft + 8 and is 4 wide, and the
    // unsettled one follows at kPlotLeft + 12. When the column has gone back, say from 14 to 10, a
    // single strip 8 wide from kPlotLeft + 8 covers both ends.
    if (last >= first)
        picSpectrum->refresh(QRect(kPlotLeft - 2 + first, 0, last - first, height),
                             QRect(kPlotLeft - 2 + last, 0, 4, height));
    else
        picSpectrum->refresh(QRect(kPlotLeft - 2 + last, 0, first - last + 4, height));
}

void frmSpectrum::set_track(bool flag_visible)
{
    // The last argument tells the cross-hair whether a derivative pane is shown below the chart.
    place_crosshair(*picSpectrum, flag_visible, state_.spectrum_state.derivative_order >= 1);
    picSpectrum->refresh();
}

void frmSpectrum::size_chart_picture()
{
    picSpectrum->move(0, 0);
    // Gives the picture its plain 5700 twip height again after DerivateDrawWindow has grown it to
    // 8480.
    picSpectrum->set_picture_size(twips_to_px(this, kPictureWidth), twips_to_px(this, kPictureHeight));
}

void frmSpectrum::layout_scroll_bars()
{
    block_->place_scroll_bars();
}

QSize frmSpectrum::minimumSizeHint() const
{
    // Measures live controls, so it can run only after build_controls has made the read-outs,
    // buttons and tabs.
    const QFontMetrics fm = lblValue[0]->fontMetrics();
    int readout = 0;
    for (const char* text : kWidestReadouts)
        readout = std::max(readout, fm.horizontalAdvance(QString::fromLatin1(text)));
    // Each half: margins, the read-outs and the graph's Quick print; the tabs with their margins.
    const int chart_half = readout + cmdQuickPrint[0]->width() + twips_to_px(this, 300);
    const int list_half = tspData->sizeHint().width() + twips_to_px(this, 400);
    // The layout splits the window in the middle, so the wider half decides and is doubled.
    return {2 * std::max(chart_half, list_half), block_->chart_top() + twips_to_px(this, 3000)};
}

// ---- the window ----------------------------------------------------------------------------

void frmSpectrum::set_form_visible(bool flag_visible)
{
    picSpectrum->setVisible(flag_visible);
    tspData->setVisible(flag_visible);
    lblValue[0]->setVisible(flag_visible);
    lblValue[1]->setVisible(flag_visible);
    Frame1[0]->setVisible(flag_visible);
    // The peak and valley pages are hidden for either value of the flag, so showing the form
    // brings up the track page alone.
    Frame1[1]->hide();
    Frame1[2]->hide();
}

void frmSpectrum::clear_form()
{
    reset_form();
    draw_empty_chart();
}

void frmSpectrum::reset_form()
{
    // The main form may be absent; the rest of the reset works without it.
    if (state_.main_form)
        state_.main_form->toolbar_enable_function();
    state_.spectrum_state.curve_count = 0;
    clear_array();
    init_data_area();
    init();
}

void frmSpectrum::init_data_area()
{
    empty_lists(state_.spectrum_state, kListX);
}

Grid* frmSpectrum::list(int index) const
{
    // Any index other than 0 or 1 means the valley list.
    return index == 0 ? fgdTrack : index == 1 ? fgdPeak : fgdValley;
}

void frmSpectrum::list_row_click(int index, int row)
{
    SpectrumState& s = state_.spectrum_state;
    // The row count and the mark table are chosen by the same index as the grid, so a click
    // toggles a mark in the table that belongs to the clicked list.
    const int count = index == 0 ? s.track_row_count : index == 1 ? s.peak_row_count : s.valley_row_count;
    MarkRow* table = index == 0 ? state_.track_rows.data()
                     : index == 1 ? state_.peak_rows.data()
                                  : state_.valley_rows.data();
    toggle_mark_row(*list(index), table, count, row);
}

void frmSpectrum::tspData_Click(int tab)
{
    // Tabs count from 1 and pages from 0: tab 2 shows Frame1[1], the peak list.
    switch_page(Frame1, current_tab, tab - 1);
}

void frmSpectrum::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A minimised window has no useful size to lay out, so the controls keep their last places.
    if (isMinimized())
        return;
    const double W = px_to_twips(this, width());
    const double H = px_to_twips(this, height());
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    const int top = block_->chart_top();
    // At a width of 12000 twips the chart box runs from 75 to 5925 and the tabs from 6250 to
    // 11950. The lower limit of 1 keeps sizes positive when the window is very small.
    picScroll->setGeometry(px(75), top, std::max(px(W / 2 - 150), 1), std::max(px(H - 300) - top, 1));
    block_->place_scroll_bars();
    const QRect tab(px(W / 2 + 250), top, std::max(px(W / 2 - 300), 1), std::max(px(H) - top, 1));
    const int tabs_height = tspData->sizeHint().height();
    tspData->setGeometry(tab.left(), tab.top(), tab.width(), tabs_height);
    // The pages start 400 twips below the strip's top, or just under the strip where its font
    // makes it taller than that.
    const int frame_top = tab.top() + std::max(px(400), tabs_height + 1);
    for (QFrame* f : Frame1) {
        f->setGeometry(tab.left() + px(100), frame_top, std::max(tab.width() - px(200), 1),
                       std::max(tab.bottom() - px(100) - frame_top, 1));
    }
    for (Grid* g : {fgdTrack, fgdPeak, fgdValley})
        g->setGeometry(0, 0, g->parentWidget()->width(), g->parentWidget()->height());
    // Both Quick print buttons stand above their pane's right end, clear of the tabs.
    const int button_top = std::max(top - cmdQuickPrint[0]->height() - px(30), 0);
    cmdQuickPrint[0]->move(px(W / 2 - 75) - cmdQuickPrint[0]->width(), button_top);
    cmdQuickPrint[1]->move(px(W - 40) - cmdQuickPrint[1]->width(), button_top);
    block_->place_readouts();
}

void frmSpectrum::closeEvent(QCloseEvent* event)
{
    // Code that looks up the window by current_function no longer gets the spectrum once this is
    // idle.
    state_.current_function = FUNC_IDLE;
    event->accept();
}

// ---- the scan run --------------------------------------------------------------------------

void frmSpectrum::read()
{
    // The run's logic lives in SpectrumScan, which was given this window and uses it to draw.
    // These methods only pass the calls on.
    scan_->read();
}

void frmSpectrum::read_base_line()
{
    scan_->read_base_line();
}

void frmSpectrum::show_data(double value)
{
    scan_->show_data(value);
}

void frmSpectrum::show_base_line(double value)
{
    scan_->show_base_line(value);
}

void frmSpectrum::scan_completed()
{
    scan_->scan_completed();
}

void frmSpectrum::instrument_silent()
{
    scan_->instrument_silent();
}

void frmSpectrum::draw_empty_chart()
{
    // The base class is named explicitly; a plain call would come back to this override without
    // end.
    ChartWindow::draw_empty_chart();
}

void frmSpectrum::hide_track()
{
    set_crosshair_visible(*picSpectrum, false);
    picSpectrum->refresh();
}

// ---- peaks, filters and the derivative pane ------------------------------------------------

void frmSpectrum::list_marks(Grid* grid, const std::vector<MarkRowTexts>& rows)
{
    // search_marks has already drawn the marks on the canvas by the time this runs, so one refresh
    // shows them together with the filled list.
    fill_mark_list(*grid, rows, kListX);
    picSpectrum->refresh();
}

void frmSpectrum::search_peak()
{
    list_marks(fgdPeak, search_marks(state_, picSpectrum->canvas(), MarkKind::Peak));
}

void frmSpectrum::search_valley()
{
    list_marks(fgdValley, search_marks(state_, picSpectrum->canvas(), MarkKind::Valley));
}

void frmSpectrum::smoothed(bool done)
{
    // A failed filter is reported as too large only when a curve is active. Without one this stays
    // silent, as the smoothing tool window has already given its own warning.
    if (done)
        zoom_data();
    else if (has_active_curve(state_.spectrum_state))
        prompts().message("The result is too large!", "Warning", PromptIcon::Exclamation);
}

void frmSpectrum::Smooth9Point()
{
    smoothed(taviro::Smooth9Point(state_));
}

void frmSpectrum::Smooth17Point()
{
    smoothed(taviro::Smooth17Point(state_));
}

void frmSpectrum::derivate(bool computed)
{
    // A derivative that could not be computed leaves the chart and the track list as they are,
    // with no message.
    if (computed)
        DerivateDrawData();
}

void frmSpectrum::Derivate17Point1st()
{
    // The values go into derivative_.derivative_data, which the range and the pane's curve are
    // then taken from.
    derivate(taviro::Derivate17Point1st(state_, derivative_.derivative_data));
}

void frmSpectrum::Derivate17Point2nd()
{
    derivate(taviro::Derivate17Point2nd(state_, derivative_.derivative_data));
}

void frmSpectrum::Derivate17Point3rd()
{
    derivate(taviro::Derivate17Point3rd(state_, derivative_.derivative_data));
}

void frmSpectrum::Derivate17Point4th()
{
    derivate(taviro::Derivate17Point4th(state_, derivative_.derivative_data));
}

void frmSpectrum::DerivateDrawData()
{
    SpectrumState& s = state_.spectrum_state;
    s.display_span = static_cast<int16_t>(s.display_stop - s.display_start);
    s.column_step = s.display_span / 280.0;
    // The column must exist before its width and heading are set. It stays until init() goes back
    // to three.
    fgdTrack->set_cols(4);
    fgdTrack->set_col_width(3, kListColumnTwips);
    fgdTrack->set_text(0, 3, "D-Value");
    // The range comes before the labels and the curve, so that both are drawn to the same
    // derivative scale.
    derivative_range(s, derivative_.derivative_data);
    DerivateDrawWindow();
    draw_derivative_curve(state_, picSpectrum->canvas(), derivative_);
    picSpectrum->refresh();
}

void frmSpectrum::DerivateDrawWindow()
{
    // The chart grows downwards to hold the pane; what is drawn on it stays.
    const QSize grown(picSpectrum->width(), twips_to_px(this, kDerivativePictureHeight));
    picSpectrum->grow_canvas(grown);
    picSpectrum->setGeometry(QRect(QPoint(0, 0), grown));
    // The picture is now taller than its box, so the scroll bars are placed again to reach the
    // pane.
    block_->place_scroll_bars();
    // The labels are reset first; after the caption is set, a reset would wipe it out.
    reset_value_labels();
    const QString caption = draw_derivative_labels(state_, picSpectrum->canvas());
    if (!caption.isEmpty())
        lblValue[0]->setText(caption);
    picSpectrum->refresh();
}

// ---- mouse and tracked points --------------------------------------------------------------

bool frmSpectrum::add_track_point(double x, int column, double wavelength)
{
    SpectrumState& s = state_.spectrum_state;
    if (s.track_row_count >= kTrackRowsMax)
        return false;
    // Row 0 of the grid is the header while the mark tables start at 0: with 4 points listed, the
    // next goes to grid row 5 and track_rows[4].
    const int r = s.track_row_count + 1;
    const double value = s.plot_curve[column];
    fgdTrack->set_text(r, 0, row_number_text(r, true));
    fgdTrack->set_text(r, 1, list_wavelength_text(wavelength));
    fgdTrack->set_text(r, 2, list_value_text(s, value));
    const int y = value_row(state_, value);
    draw_track_mark(picSpectrum->canvas(), x, y);
    state_.track_rows[s.track_row_count] = {true, static_cast<int16_t>(column), static_cast<int16_t>(y)};
    // While a derivative is shown the point gets a second mark in the pane, stored at the same
    // index in derivative_track_rows so the two stay paired.
    if (s.derivative_order > 0) {
        const double d = derivative_.derivative_plot[column];
        fgdTrack->set_text(r, 3, list_value_text(s, d));
        const int yd = DerivateGetPixelY(derivative_.pixel_y_warned, d, s.derivative_max, s.derivative_min);
        draw_track_mark(picSpectrum->canvas(), x, yd);
        state_.derivative_track_rows[s.track_row_count] = {true, static_cast<int16_t>(column),
                                                           static_cast<int16_t>(yd)};
    }
    s.track_row_count = static_cast<int16_t>(std::min(r, kTrackRowsMax));
    picSpectrum->refresh();
    return true;
}

void frmSpectrum::follow_crosshair(double x, int column)
{
    SpectrumState& s = state_.spectrum_state;
    move_crosshair(*picSpectrum, x, value_row(state_, s.plot_curve[column]), s.derivative_order >= 1);
    picSpectrum->refresh();
}

void frmSpectrum::picSpectrum_MouseDown(Qt::MouseButton button, QPointF pos)
{
    if (state_.measuring)
        return;
    SpectrumState& s = state_.spectrum_state;
    // A press outside the plot counts as one on its edge: x 20 becomes 60 and y 400 becomes 295.
    const double x = std::clamp(pos.x(), 60.0, 335.0);
    const double y = std::clamp(pos.y(), 20.0, 295.0);
    if (button == Qt::LeftButton) {
        // A left press starts the zoom band. While shpZoom_visible is set, moves stretch the band
        // and do not track the curve.
        start_zoom_band(*picSpectrum, s, x, y);
        const QString text = band_start_text(s, wavelength_at_x(s, x), value_at_y(s, y));
        if (!text.isEmpty())
            lblValue[0]->setText(text);
        picSpectrum->refresh();
        return;
    }
    if (button != Qt::RightButton)
        return;
    if (s.track_row_count >= kTrackRowsMax) {
        if (!ask_restart_from_one()) {
            s.track_row_count = kTrackRowsMax;
            return;
        }
        // After a yes the count goes to 0 and the redraw removes the old marks from the chart. The
        // click that raised the question then goes on to become point 1.
        s.track_row_count = 0;
        clear_mark_list(*fgdTrack, kListX);
        zoom_cursor();
        zoom_data();
    }
    const int c = column_at_x(x);
    add_track_point(x, c, wavelength_at_x(s, x));
}

void frmSpectrum::picSpectrum_MouseMove(QPointF pos)
{
    // Positions are not clamped here as they are on a press, so follows_mouse alone decides which
    // of them reach the code below.
    if (!follows_mouse(pos))
        return;
    const double x = pos.x();
    const double y = pos.y();
    SpectrumState& s = state_.spectrum_state;
    // During a drag the first read-out keeps the band's starting point and the second shows the
    // moving corner. The cross-hair stays still.
    if (picSpectrum->shpZoom_visible) {
        const QString text = band_drag_text(s, wavelength_at_x(s, x), value_at_y(s, y));
        if (!text.isEmpty()) {
            pace_readout(lblValue[1], text);  // follows the mouse: 20 paints a second are enough to read
        }
        if (drag_zoom_band(*picSpectrum, s, x, y))
            picSpectrum->refresh();
        return;
    }
    const int c = column_at_x(x);
    follow_crosshair(x, c);
    const QString text = crosshair_text(s, wavelength_at_x(s, x), s.plot_curve[c]);
    if (!text.isEmpty()) {
        pace_readout(lblValue[0], text);
    }
    // Mode 0 shows four decimals and mode 1 three, so 0.01234 reads 0.0123 or 0.012. In other
    // modes the second read-out is left unchanged.
    if (s.derivative_order >= 1 && (s.measure_mode == 0 || s.measure_mode == 1)) {
        pace_readout(lblValue[1], "Derivative Data= "
                                      + format_number(derivative_.derivative_plot[c],
                                                      s.measure_mode == 0 ? "#0.0000" : "##0.000"));
    }
}

void frmSpectrum::picSpectrum_MouseUp(Qt::MouseButton button, QPointF pos)
{
    release_zoom_band(state_.spectrum_state, button, pos);
}

void frmSpectrum::lblValue_Click(int index)
{
    SpectrumState& s = state_.spectrum_state;
    // Either read-out asks the same question; the index is not used.
    const std::optional<QString> answer =
        prompts().input_box("Input the wavelength(nm):\nExample:450.0", QString());
    double w = 0;
    const bool number = answer && parse_number(*answer, &w);
    // Cancel, text that is not a number and a wavelength with no chart column all leave this empty
    // and end in the same message.
    const std::optional<int> column = number ? typed_column(s, w) : std::nullopt;
    if (!column) {
        prompts().message("Invalid input!", "Warning", PromptIcon::Critical);
        return;
    }
    const int c = *column;
    // The cross-hair and the mark snap to the column, while the read-out and the list row keep the
    // wavelength as typed.
    const double x = kPlotLeft + c;
    follow_crosshair(x, c);
    const QString text = crosshair_text(s, w, s.plot_curve[c]);
    if (!text.isEmpty())
        lblValue[0]->setText(text);
    // With 100 points listed the new row has no place.
    if (!add_track_point(x, c, w))
        prompts().message("Invalid input!", "Warning", PromptIcon::Critical);
}

void frmSpectrum::print_report()
{
    // Printing and report_make build their input in the same way from this window and
    // report_texts, so a change to the contents belongs in those shared helpers.
    spectrum_print_report(state_, spectrum_report_input(*this, spectrum_report_texts(state_, report_texts)));
}

void frmSpectrum::report_make(double zoom_factor)
{
    spectrum_report_make(state_, float(zoom_factor),
                         spectrum_report_input(*this, spectrum_report_texts(state_, report_texts)));
}

void frmSpectrum::ExportExcel() { spectrum_export_excel(state_, *this); }
void frmSpectrum::QuickPrintGraph() { spectrum_quick_print_graph(state_, *this); }
void frmSpectrum::QuickPrintData() { spectrum_quick_print_data(state_, *this); }

}  // namespace taviro
