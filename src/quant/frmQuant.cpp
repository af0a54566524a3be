// The quantitation result window and its run.
#include "quant/frmQuant.h"

#include "quant/dlgQuant.h"
#include "quant/equation_display.h"
#include "quant/quant_calc.h"
#include "quant/quant_report.h"
#include "quant/quant_setup.h"
#include "quant/standard_curve.h"

#include "chart/chart_picture.h"
#include "core/codes.h"
#include "core/format.h"
#include "core/helpers.h"
#include "core/link_helpers.h"
#include "core/main_form.h"
#include "core/shared_state.h"
#include "link/main_reading.h"
#include "link/protocol.h"
#include "platform/grid.h"
#include "platform/prompts.h"
#include "platform/window_units.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <algorithm>

namespace taviro {

namespace {

// The picture's width when the window loads, in twips. Its drawing is never redrawn on a resize,
// so it is drawn tall enough for the equation block under the plot (down to about 400 units).
constexpr int kPictureTwips = 5700;
constexpr int kPictureHeightTwips = 7200;

// The text of a sample row's first column: V for a selected row, X for a deselected one. New rows,
// reloaded rows and clicked rows all take it from here, so the marks look alike.
QString sample_label(int number, bool selected)
{
    return str_number(number) + (selected ? QStringLiteral("  V") : QStringLiteral("  X"));
}

Grid* make_grid(QWidget* parent, const char* name)
{
    auto* grid = new Grid(parent);
    grid->setObjectName(name);
    grid->set_rows(1);
    grid->set_cols(3);
    grid->set_fixed_rows(1);
    grid->set_fixed_cols(1);
    return grid;
}

}  // namespace

frmQuant::frmQuant(SharedState& state, QWidget* parent) : ResultForm(state, parent)
{
    setObjectName("frmQuant");
    setWindowTitle("Quantitative");
    picQuant = new ChartPicture(this);
    picQuant->setObjectName("picQuant");
    tspData = new QTabBar(this);
    tspData->setObjectName("tspData");
    tspData->addTab("Standard data");
    tspData->addTab("Sample data");
    tspData->setExpanding(false);
    tspData->setDrawBase(false);
    for (int i = 0; i < 2; ++i) {
        Frame1[i] = new QFrame(this);
        Frame1[i]->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        Frame1[i]->setFrameShape(QFrame::NoFrame);
    }
    fgdData = make_grid(Frame1[0], "fgdData");
    fgdSample = make_grid(Frame1[1], "fgdSample");
    for (int i = 0; i < 2; ++i) {
        cmdQuickPrint[i] = new QPushButton("Quick print", this);
        cmdQuickPrint[i]->setObjectName(QStringLiteral("cmdQuickPrint_%1").arg(i));
        cmdQuickPrint[i]->setAutoDefault(false);
    }
    connect(cmdQuickPrint[0], &QPushButton::clicked, this, [this] { QuickPrintGraph(); });
    connect(cmdQuickPrint[1], &QPushButton::clicked, this, [this] { QuickPrintData(); });
    connect(tspData, &QTabBar::currentChanged, this, [this] { tspData_Click(); });
    connect(fgdSample, &Grid::cell_clicked, this, [this](int row, int) { fgdSample_Click(row); });

    // Form_Load.
    set_form_visible(false);
    init_data_area();
    picQuant->set_picture_size(twips_to_px(this, kPictureTwips), twips_to_px(this, kPictureHeightTwips));
    // A window chosen again holds no run it does not show: it starts the run its parameters
    // prepare, whatever the dialog that follows answers, and draws its chart.
    quant_start_from_record(state_, fgdData->table(), fgdSample->table(), picQuant->canvas());
    picQuant->refresh();
    // Narrower than its whole size the tables and their tabs scroll, down to where the layout
    // holds: the tab strip (W/2 - 75 by H - 300 twips) keeps its pages' 200 by 500 twips of margins.
    setMinimumSize(least_layout_size(this, 550, 800));
    resize(820, 460);
}

QSize frmQuant::minimumSizeHint() const
{
    // Wide enough for the picture and both tables' three columns, the tabs and the buttons apart.
    return {680, 320};
}

frmQuant::~frmQuant()
{
    // A window that goes mid-run leaves no route pointing at it.
    if (pending_ != Pending::None) {
        state_.reply_route = ROUTE_MAIN;
        state_.link_ready = true;
    }
}

// The sample frame is hidden for either value. Both frames lie on the same rectangle, so showing
// both would put one over the other.
void frmQuant::set_form_visible(bool flag_visible)
{
    picQuant->setVisible(flag_visible);
    tspData->setVisible(flag_visible);
    Frame1[0]->setVisible(flag_visible);
    Frame1[1]->setVisible(false);
}

void frmQuant::init_data_area()
{
    taviro::init_data_area(state_.quant_state, fgdData->table(), fgdSample->table());
}

// Without a dialog the rebuild works from a default QuantDialogSource.
void frmQuant::clear_form()
{
    dlgQuant* dialog = parameter_dialog ? parameter_dialog(true) : nullptr;
    QuantDialogSource source;
    if (dialog)
        source = dialog->dialog_source();
    quant_clear_form(state_, source, fgdData->table(), fgdSample->table(), picQuant->canvas());
    picQuant->refresh();
    if (state_.main_form)
        state_.main_form->toolbar_enable_function();
}

// Takes tabs 1 and 2 and ignores other numbers. setCurrentIndex signals only when the index
// changes, so tspData_Click is also called directly; after a change it has already run, finds
// current_page up to date and returns.
void frmQuant::show_data_tab(int tab)
{
    if (tab < 1 || tab > 2)
        return;
    tspData->setCurrentIndex(tab - 1);
    tspData_Click();
}

// Counts from 1; a tab bar with no current tab has index -1 and gives 0, which tspData_Click turns
// away.
int frmQuant::selected_tab() const
{
    return tspData->currentIndex() + 1;
}

// Swaps the frames and keeps current_page, which counts from 0, in step with them. With
// current_page 0 and tab 2 chosen, i is 2: Frame1[1] is shown, Frame1[0] hidden and current_page
// becomes 1.
void frmQuant::tspData_Click()
{
    const int i = selected_tab();
    if (i < 1 || i > 2 || i - 1 == current_page)
        return;
    Frame1[i - 1]->setVisible(true);
    Frame1[current_page]->setVisible(false);
    current_page = int16_t(i - 1);
}

// Toggles a sample's mark. Row 0 is the heading and rows past sample_row_count hold no sample, so
// both are ignored. Grid row 1 belongs to valley_rows[0], and the label is rewritten at once so
// that it agrees with the mark.
void frmQuant::fgdSample_Click(int row)
{
    if (row < 1 || row > state_.quant_state.sample_row_count)
        return;
    MarkRow& mark = state_.valley_rows[row - 1];
    mark.selected = !mark.selected;
    fgdSample->set_text(row, 0, sample_label(row, mark.selected));
}

// The old target is saved first, because the call after it sets the new one. The taviro:: prefix
// is needed: without it the name would find this method, not the free function.
void frmQuant::set_target_wavelength()
{
    state_.previous_wavelength = state_.target_wavelength;
    taviro::set_target_wavelength(state_, val(state_.quant_state.wavelength_text));
}

// Starts a zero. zero_done is cleared here so that show_zero accepts the answer, and pending_
// stays at Zero until that answer, a silent instrument or closing the window ends it.
void frmQuant::zero()
{
    state_.quant_state.zero_done = false;
    state_.link_ready = false;
    set_target_wavelength();
    pending_ = Pending::Zero;
    restart_link(state_);
    if (state_.main_form)
        state_.main_form->send_message(CMD_GOTO_ZERO);
}

// This and read_sample send the same request. Whether the value becomes a standard or a sample is
// decided in show_data by reading_standards, not by which of the two was called.
void frmQuant::read_standard()
{
    start_reading();
}

void frmQuant::read_sample()
{
    start_reading();
}

void frmQuant::start_reading()
{
    state_.link_ready = false;
    if (state_.main_form)
        state_.main_form->toolbar_disable_function();
    set_target_wavelength();
    // Set before the command goes out, since show_data drops a value that arrives while no reading
    // is pending.
    pending_ = Pending::Reading;
    restart_link(state_);
    if (state_.main_form)
        state_.main_form->send_message(CMD_GOTO_READ);
}

// Acts on the first answer after zero() only; once zero_done is set, a further one changes
// nothing.
void frmQuant::show_zero()
{
    QuantState& q = state_.quant_state;
    if (q.zero_done)
        return;
    q.zero_done = true;
    pending_ = Pending::None;
    if (state_.main_form)
        state_.main_form->toolbar_enable_function();
    state_.reply_route = ROUTE_MAIN;
}

// Turns one answer into one row: the absorbance goes to the standards or the sample table and to
// the matching array in quant_state, the counts go up, and after_reading then decides how the run
// continues.
void frmQuant::show_data(double value)
{
    // Only the reading a Read press asked for becomes a row.
    if (pending_ != Pending::Reading)
        return;
    // Cleared before the light check, so the request is over on both ways out and a second value
    // for the same press is dropped.
    pending_ = Pending::None;
    QuantState& q = state_.quant_state;

    // A reference taken without light gives no absorbance: nothing is recorded, the operator
    // can go on once the zero is taken again.
    if (!show_now_abs(state_, round_to_long(value))) {
        // The link and the reply route still have to be released. The counts have not moved, so
        // the next reading fills the same row.
        after_reading();
        warn_no_reference_light();
        return;
    }
    const double a = state_.last_absorbance;
    if (state_.main_form)
        state_.main_form->set_panel_text(2, format_number(a, QStringLiteral("#0.000")) + QStringLiteral("A"));

    if (q.reading_standards) {
        // The array index counts from 0 and the table row from 1 under its heading. With two
        // standards read, k is 2: the value goes to row 3 and standard_abs[2], and standards_read
        // becomes 3. The clamp keeps k within 0 to 19.
        const int k = std::clamp<int>(q.standards_read, 0, 19);
        fgdData->set_text(k + 1, 2, format_number(a, QStringLiteral("#0.000")));
        q.standard_abs[std::size_t(k)] = a;
        q.standards_read = int16_t(k + 1);
        // Uses the row count from before this reading as the index of the new row, so it must come
        // before the count is raised: the first standard marks peak_rows[0], then the count
        // becomes 1.
        state_.peak_rows[std::size_t(std::clamp<int>(q.standard_row_count, 0, 280))].selected = true;
        q.standard_row_count = q.standards_read;
    } else {
        const int k = std::clamp<int>(q.sample_count, 0, 99);
        const QString shown = format_number(a, QStringLiteral("#0.000"));
        fgdSample->set_text(k + 1, 1, shown);
        fgdSample->set_text(k + 1, 0, sample_label(k + 1, true));
        q.sample_abs[std::size_t(k)] = a;
        // The concentration is worked out from the absorbance as shown, with three decimals, while
        // sample_abs keeps the full value. For 0.1234 the table shows 0.123; with fit type 2, ka 2
        // and kb 0.1 the result is 2 * 0.123 + 0.1 = 0.346.
        const double r = val(shown);
        switch (q.fit_type) {
        case 1: q.sample_conc[std::size_t(k)] = q.ka * r; break;
        case 2: q.sample_conc[std::size_t(k)] = q.ka * r + q.kb; break;
        case 3: q.sample_conc[std::size_t(k)] = q.ka * r * r + q.kb * r; break;
        case 4: q.sample_conc[std::size_t(k)] = q.ka * r * r + q.kb * r + q.kc; break;
        default: break;
        }
        fgdSample->set_text(k + 1, 2, format_number(q.sample_conc[std::size_t(k)], QStringLiteral("#0.000")));
        q.sample_count = int16_t(k + 1);
        // As with the standards, the mark is set at the old row count before the count is raised.
        state_.valley_rows[std::size_t(std::clamp<int>(q.sample_row_count, 0, 280))].selected = true;
        q.sample_row_count = q.sample_count;
    }
    after_reading();
}

// Releases the link and route after a reading, recorded or not, and moves the run on. A sample
// leaves the run open for the next one; a standard either waits for more or, as the last one,
// leads to the fit, the chart and the sample page.
void frmQuant::after_reading()
{
    QuantState& q = state_.quant_state;
    MainForm* form = state_.main_form;
    if (!q.reading_standards) {
        if (form)
            form->toolbar_enable_end_of_run();
        state_.link_ready = true;
        state_.reply_route = ROUTE_MAIN;
        // The sample table ends at 100 rows. A yes empties it and numbering starts again at 1;
        // otherwise the count stays at 100, and the clamp in show_data puts the next reading into
        // row 100 again.
        if (q.sample_count >= 100) {
            if (ask_restart_from_one())
                restart_samples();
            else
                q.sample_count = 100;
        }
        return;
    }

    if (form)
        form->toolbar_enable_function();
    state_.link_ready = true;
    state_.reply_route = ROUTE_MAIN;
    // With five standards, the fourth reading leaves 4 < 5 and returns here; the fifth goes on to
    // the fit. A reading refused for lack of light also returns here, as it did not raise the
    // count.
    if (q.standards_read < q.standard_count)
        return;
    q.standard_type = 1;
    q.sample_count = 0;
    // From here on show_data treats readings as samples, whether or not the fit below succeeds.
    q.reading_standards = false;
    const int16_t t = q.fit_type;
    if (t >= 1 && t <= 4) {
        // The fit comes first because the chart and the equation block use the coefficients held
        // in q. When it fails, nothing is drawn and the prompt to read samples is left out.
        q.curve_valid = quant_fit(q, t);
        if (q.curve_valid) {
            calcu_conc_limite(q, fgdData->table(), t);
            // Fit types 1 and 2 are drawn by draw_1op, types 3 and 4 by draw_2op.
            if (t <= 2)
                draw_1op(state_, picQuant->canvas(), known_factor_option());
            else
                draw_2op(state_, picQuant->canvas(), known_factor_option());
            show_equation(picQuant->canvas(), t, CurveFit{q.ka, q.kb, q.kc, q.r_squared});
            picQuant->refresh();
        }
    } else {
        q.curve_valid = false;
    }
    if (q.curve_valid)
        prompts().message(QStringLiteral("Please press RUN to read samples!"), QStringLiteral("Information"),
                          PromptIcon::Information);
    show_data_tab(2);
}

// Setting both counts to 0 is what retires the old samples: load_old_data and fgdSample_Click go
// by them, and show_data fills from index 0 again. The headings are written anew after the texts
// are cleared.
void frmQuant::restart_samples()
{
    QuantState& q = state_.quant_state;
    q.sample_count = 0;
    q.sample_row_count = 0;
    fgdSample->clear_texts();
    fgdSample->set_text(0, 0, QStringLiteral("No."));
    fgdSample->set_text(0, 1, QStringLiteral("ABS"));
    fgdSample->set_text(0, 2, QStringLiteral("Conc."));
}

// Refills the sample table from the arrays in quant_state. Concentrations are shown as stored and
// not worked out again, so a later change of the coefficients does not alter them.
void frmQuant::load_old_data()
{
    const QuantState& q = state_.quant_state;
    const int n = std::clamp<int>(q.sample_count, 0, 100);
    for (int k = 0; k < n; ++k) {
        fgdSample->set_text(k + 1, 0, sample_label(k + 1, true));
        fgdSample->set_text(k + 1, 1, format_number(q.sample_abs[std::size_t(k)], QStringLiteral("#0.000")));
        fgdSample->set_text(k + 1, 2, format_number(q.sample_conc[std::size_t(k)], QStringLiteral("#0.000")));
    }
}

// The dialog's option, as it stands on screen, goes before the stored standard type; the stored
// value counts only when there is no dialog. Option index 2 and standard_type 2 mean the same
// choice.
bool frmQuant::known_factor_option() const
{
    if (dlgQuant* dialog = parameter_dialog ? parameter_dialog(false) : nullptr)
        return dialog->Option1[2] && dialog->Option1[2]->isChecked();
    return state_.quant_state.standard_type == 2;
}

void frmQuant::end_pending()
{
    // Kept before pending_ is cleared, because the toolbar decision below depends on which request
    // was open.
    const Pending was = pending_;
    pending_ = Pending::None;
    state_.reply_route = ROUTE_MAIN;
    state_.link_ready = true;
    if (was == Pending::Reading && !state_.quant_state.reading_standards)
        return;  // after a sample the function's own toolbar state stands
    if (state_.main_form)
        state_.main_form->toolbar_enable_function();
}

// Ends an unanswered request without adding a row. If the reading still arrives later, show_data
// drops it because nothing is pending.
void frmQuant::instrument_silent()
{
    if (pending_ == Pending::None)
        return;
    end_pending();
}

// Closing in the middle of a request gives back the link, the route, the menus and the toolbar.
// pending_ is cleared as well, so the destructor does not release them a second time.
void frmQuant::closeEvent(QCloseEvent* event)
{
    if (pending_ != Pending::None) {
        pending_ = Pending::None;
        state_.reply_route = ROUTE_MAIN;
        state_.link_ready = true;
        if (state_.main_form) {
            state_.main_form->enable_menus();
            state_.main_form->toolbar_enable_function();
        }
    }
    state_.current_function = FUNC_IDLE;
    event->accept();
}

// Lays everything out by hand from the window's size: the picture on the left half, the tabs and
// tables on the right. A minimized window is skipped, so the last real layout stays.
void frmQuant::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized() || (window() && window()->isMinimized()))
        return;
    const int w = width();
    const int h = height();
    const int edge = twips_to_px(this, 75);
    const int bw = cmdQuickPrint[0]->sizeHint().width();
    const int bh = cmdQuickPrint[0]->sizeHint().height();
    // The picture and the tab strip start below the first button even where the style makes
    // buttons taller than 300 twips.
    const int top = std::max(twips_to_px(this, 300), bh + 2);
    const int half = w / 2;
    // The picture takes the left half; its drawing keeps its place.
    picQuant->place(QRect(edge, top, std::max(half - 2 * edge, 1), std::max(h - top, 1)));
    // The graph's button stays over the picture's right edge, however wide the window.
    cmdQuickPrint[0]->setGeometry(std::max(0, edge + picQuant->width() - bw), std::max(0, top - bh - 1), bw, bh);

    // The tab strip: its tabs on the left of its row, the second button at the row's right.
    const int strip_w = std::max(0, w - half - edge);
    const int tab_h = tspData->sizeHint().height();
    // The tabs give way to the button on the same row: with a strip of 400 pixels and a button of
    // 80, they get at most 316.
    const int tab_w = std::min(tspData->sizeHint().width(), std::max(0, strip_w - bw - 4));
    tspData->setGeometry(half, top, tab_w, tab_h);
    cmdQuickPrint[1]->setGeometry(std::max(0, w - bw - edge), top, bw, bh);
    // The tables start below whichever reaches lowest: the 400 twips, the tabs or the button.
    const int frame_top = top + std::max({twips_to_px(this, 400), tab_h + 2, bh + 2});
    const int inset = twips_to_px(this, 100);
    // Both frames get the same place, including the hidden one, so changing tabs needs no new
    // layout.
    for (QFrame* frame : Frame1) {
        frame->setGeometry(half + inset, frame_top, std::max(0, strip_w - 2 * inset),
                           std::max(0, h - frame_top - inset));
    }
    fgdData->setGeometry(0, 0, Frame1[0]->width(), Frame1[0]->height());
    fgdSample->setGeometry(0, 0, Frame1[1]->width(), Frame1[1]->height());
}

// Gives the sample table, whichever tab is in front.
TextTableModel* frmQuant::result_table()
{
    return fgdSample ? &fgdSample->table() : nullptr;
}

// Collects what printing and export need. Header texts come from the dialog's fields when there is
// a dialog, so edits not yet stored are included; otherwise from quant_state. The tables are
// passed as pointers into this window's grids, so the result must not be kept beyond the window's
// life.
QuantReportInput frmQuant::report_input() const
{
    QuantReportInput input;
    if (dlgQuant* dialog = parameter_dialog ? parameter_dialog(false) : nullptr) {
        for (int i = 0; i < 4; ++i)
            input.header[size_t(i)] = dialog->txtReport[size_t(i)] ? dialog->txtReport[size_t(i)]->text() : QString();
    } else {
        input.header = state_.quant_state.report_text;
    }
    input.known_factor_option = known_factor_option();
    input.standards = &fgdData->table();
    input.samples = &fgdSample->table();
    return input;
}

void frmQuant::print_report()
{
    quant_print_report(state_, report_input());
}

void frmQuant::report_make(double zoom_factor)
{
    quant_report_make(state_, float(zoom_factor), report_input());
}

void frmQuant::ExportExcel()
{
    ExportOptions options;  // a blank name ends the export silently
    options.main_form = state_.main_form;
    export_sheets(quant_sheets(state_.quant_state, report_input()), options);
}

void frmQuant::QuickPrintGraph()
{
    quant_quick_print_graph(state_, report_input());
}

// The selected tab, 1 or 2, is passed along with both tables.
void frmQuant::QuickPrintData()
{
    quant_quick_print_data(state_, report_input(), selected_tab());
}

}  // namespace taviro
