// The protein result window and its run.

#include "frmProtein.h"

#include "dlgProtein.h"
#include "protein_curve.h"
#include "protein_graphs.h"
#include "protein_readings.h"
#include "protein_report.h"
#include "protein_setup.h"

#include "chart/chart_picture.h"
#include "core/codes.h"
#include "core/format.h"
#include "core/link_helpers.h"
#include "core/shared_state.h"
#include "link/main_reading.h"
#include "link/protocol.h"
#include "platform/grid.h"
#include "platform/prompts.h"
#include "platform/window_units.h"

#include <QCloseEvent>
#include <QFrame>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>

namespace taviro {

namespace {

constexpr int kQuickPrintWidth = 1215;
// Small enough for the strip of 300 twips above the graph, where resizeEvent puts the first
// button.
constexpr int kQuickPrintHeight = 255;

}  // namespace

// Builds the graph side and the table side, then sets up an empty run from the record. The
// window's size is set after the tables are laid out, because its width follows from their
// columns.
frmProtein::frmProtein(SharedState& state, QWidget* parent) : ResultForm(state, parent)
{
    setObjectName("frmProtein");
    setWindowTitle("Protein Analysis");

    // PicScroll is the visible opening and picProtein the picture inside it, which may be larger.
    // The scroll bars are siblings of the opening and move the picture behind it.
    PicScroll = new QWidget(this);
    picProtein = new ChartPicture(PicScroll);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { scrolled(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { scrolled(); });

    tspData = new QTabBar(this);
    tspData->addTab("Standard data");
    tspData->addTab("Sample data");
    // The tab row's right end holds the data page's Quick print.
    tspData->setExpanding(false);
    // Connected after the tabs are added: the first addTab makes that tab current and emits
    // currentChanged, which would reach tspData_Click before the frames exist.
    connect(tspData, &QTabBar::currentChanged, this, [this](int) { tspData_Click(); });
    // Holds the addresses of the two members, so that one loop can create both tables and still
    // set fgdData and fgdSample.
    Grid** grids[2] = {&fgdData, &fgdSample};
    const char* names[2] = {"fgdData", "fgdSample"};
    for (int k = 0; k < 2; ++k) {
        Frame1[k] = new QFrame(this);
        Frame1[k]->setFrameShape(QFrame::NoFrame);
        Grid* g = new Grid(Frame1[k]);
        g->setObjectName(names[k]);
        // Row 0 holds the headings, so data starts at row 1; the row arithmetic in the methods
        // below counts on it.
        g->set_fixed_rows(1);
        g->set_fixed_cols(1);
        *grids[k] = g;
    }
    for (int k = 0; k < 2; ++k) {
        cmdQuickPrint[k] = new QPushButton("Quick print", this);
        cmdQuickPrint[k]->setAutoDefault(false);
        cmdQuickPrint[k]->resize(twips_to_px(this, kQuickPrintWidth), twips_to_px(this, kQuickPrintHeight));
    }
    connect(cmdQuickPrint[0], &QPushButton::clicked, this, [this] { QuickPrintGraph(); });
    connect(cmdQuickPrint[1], &QPushButton::clicked, this, [this] { QuickPrintData(); });

    // Form_Load.
    set_form_visible(false);
    // Comes before opening_width(), which adds up the column widths this sets.
    init_data_area();
    // A window chosen again holds no run it does not show: it starts the run its parameters
    // prepare, whatever the dialog that follows answers.
    protein_start_from_record(state_.protein_state, fgdData->table(), fgdSample->table());
    // The width is worked out in pixels from the tables; the height is a fixed number of pixels.
    resize(opening_width(), 460);
    draw_chart_frame(state_, picProtein->canvas(), this);
    DiffDrawWindow();
}

// Deleting a widget sends no close event, so closeEvent cannot be relied on to end the run. This
// restores the shared state as end_run does but leaves the toolbar alone.
frmProtein::~frmProtein()
{
    // A window that goes mid-run leaves no route pointing at it.
    if (run_active_) {
        state_.reply_route = ROUTE_MAIN;
        state_.link_ready = true;
        state_.protein_state.zero_done = true;
    }
}

// Shows or hides the graph, the tabs and the standards page together. The sample page is hidden in
// both cases, which matches a window standing on its first tab.
void frmProtein::set_form_visible(bool flag_visible)
{
    picProtein->setVisible(flag_visible);
    tspData->setVisible(flag_visible);
    Frame1[0]->setVisible(flag_visible);
    Frame1[1]->setVisible(false);
}

void frmProtein::init_data_area()
{
    protein_init_data_area(state_.protein_state, fgdData->table(), fgdSample->table());
    // The columns without a width of their own take what their longest texts need.
    const auto data = protein_data_column_texts();
    // A column with an empty text here keeps the width the setup gave it.
    for (int c = 0; c < int(data.size()); ++c)
        if (!data[std::size_t(c)].isEmpty())
            fgdData->fit_col_width(c, data[std::size_t(c)]);
    const auto samples = protein_sample_column_texts();
    for (int c = 0; c < int(samples.size()); ++c)
        if (!samples[std::size_t(c)].isEmpty())
            fgdSample->fit_col_width(c, samples[std::size_t(c)]);
}

// Solves the layout of resizeEvent for the window width: the table area is W / 2 - 300 and the
// frame in it 200 less, so a table of 4000 twips needs W = 2 * (4000 + 500) = 9000. If those
// margins change, the 500 here must change with them.
int frmProtein::opening_width() const
{
    // Every column of either table whole beside the graph: the layout gives a table W / 2 - 500
    // twips, and a vertical scroll bar and the frame take their share of it.
    int table = 0;
    for (const Grid* g : {fgdData, fgdSample}) {
        int columns = 0;
        for (int c = 0; c < g->cols(); ++c)
            columns += g->columnWidth(c);
        // Both tables share one place in the window, so the wider one decides.
        table = std::max(table, g->view_width(columns));
    }
    return 2 * (table + twips_to_px(this, 500));
}

// Works from the difference between the selected tab and current_page, so a repeated call does
// nothing. An index of -1, no tab, is turned away as well.
void frmProtein::tspData_Click()
{
    const int t = tspData->currentIndex() + 1;
    if (t < 1 || t > 2 || t == current_page + 1)
        return;
    Frame1[t - 1]->show();
    Frame1[current_page]->hide();
    current_page = int16_t(t - 1);
}

void frmProtein::show_data_tab(int tab)
{
    tspData->setCurrentIndex(tab - 1);
    // Setting the tab already selected sends no signal, so the page is brought in line by hand.
    // When the signal did run, this second call finds nothing to do.
    tspData_Click();
}

// Prepares an empty run: tables and record first, then the graph frames drawn from the new values,
// then the toolbar. The dialog may be missing, and the setup is then called with a null standards
// table.
void frmProtein::clear_form()
{
    ProteinState& p = state_.protein_state;
    dlgProtein* dialog = parameter_dialog ? parameter_dialog() : nullptr;
    protein_clear_form(p, dialog ? &dialog->standards_table() : nullptr, fgdData->table(), fgdSample->table());
    // The frames show the new run's axes, none of the run before.
    draw_chart_frame(state_, picProtein->canvas(), this);
    DiffDrawWindow();
    if (state_.main_form)
        state_.main_form->toolbar_enable_function();
}

// --- The run ---

void frmProtein::set_target_wavelength()
{
    // Kept before the new target is set, or the previous wavelength would be lost. The call below
    // needs the namespace in front, since the plain name means this method, which takes no
    // argument.
    state_.previous_wavelength = state_.target_wavelength;
    taviro::set_target_wavelength(state_, val(state_.protein_state.wavelength_text));
}

// Starts a zero. The flags are set and the link restarted before the command goes out, so the
// state is ready when the answer comes. zero_done being false is also what tells end_run that a
// zero was under way and not a reading.
void frmProtein::zero()
{
    ProteinState& p = state_.protein_state;
    p.zero_done = false;
    state_.link_ready = false;
    run_active_ = true;
    set_target_wavelength();
    restart_link(state_);
    if (state_.main_form)
        state_.main_form->send_message(CMD_GOTO_ZERO);
}

// Completes the zero that zero() began. A further call finds zero_done set and returns, so it
// cannot change the route or the toolbar a second time.
void frmProtein::show_zero()
{
    ProteinState& p = state_.protein_state;
    if (p.zero_done)
        return;
    p.zero_done = true;
    run_active_ = false;
    if (state_.main_form)
        state_.main_form->toolbar_enable_function();
    state_.reply_route = ROUTE_MAIN;
}

// Same start as read_sample: which table receives the value is decided later, in show_data, by
// reading_standards.
void frmProtein::read_standard()
{
    start_reading();
}

void frmProtein::read_sample()
{
    start_reading();
}

// Marks the run as active and locks the toolbar until after_reading or end_run gives it back. As
// in zero(), the command is sent last, once wavelength and link are prepared.
void frmProtein::start_reading()
{
    state_.link_ready = false;
    run_active_ = true;
    if (state_.main_form)
        state_.main_form->toolbar_disable_function();
    set_target_wavelength();
    restart_link(state_);
    if (state_.main_form)
        state_.main_form->send_message(CMD_GOTO_READ);
}

// Takes the value of one reading, has it turned into an absorbance in last_absorbance, stores it
// in the standards or the sample table and finishes the reading.
void frmProtein::show_data(double value)
{
    ProteinState& p = state_.protein_state;
    // A reference taken without light gives no absorbance: nothing is recorded, the route goes
    // home and the toolbar comes back, and the operator is told to take the zero again.
    if (!show_now_abs(state_, round_to_long(value))) {
        // Finishing comes before the warning, so link, route and toolbar are already restored when
        // the message appears.
        after_reading();
        warn_no_reference_light();
        return;
    }
    // The panel shows three decimals, 0.5 as "0.500A", while the record methods below receive the
    // unrounded value.
    if (state_.main_form)
        state_.main_form->set_panel_text(2, format_number(state_.last_absorbance, "#0.000") + "A");
    // Recording has to come before after_reading, which asks whether all standards have been read
    // and starts the fit if they have.
    if (p.reading_standards)
        record_standard_reading(p, fgdData->table(), state_.last_absorbance);
    else
        record_sample_reading(p, fgdSample->table(), state_.last_absorbance);
    after_reading();
}

// Gives the link and the reply route back after a reading. Samples can go on without end, so that
// branch just makes room for more; the standards branch moves on to the fit when the last one is
// in.
void frmProtein::after_reading()
{
    ProteinState& p = state_.protein_state;
    run_active_ = false;
    if (!p.reading_standards) {
        if (state_.main_form)
            state_.main_form->toolbar_enable_end_of_run();
        state_.link_ready = true;
        state_.reply_route = ROUTE_MAIN;
        // Keeps empty rows below the data: with 3 replicates and 4 rows filled this gives 3 + 4 +
        // 2 = 9, one heading, the 4 rows and 4 free ones. At least one replicate is assumed.
        // load_data uses the same sum.
        fgdSample->set_rows(std::max<int>(p.sample_replicates, 1) + p.sample_row_count + 2);
        return;
    }
    if (state_.main_form)
        state_.main_form->toolbar_enable_function();
    // Restored before end_of_standards puts up its messages, so that no prompt stands while the
    // window still holds the link.
    state_.link_ready = true;
    state_.reply_route = ROUTE_MAIN;
    if (standards_all_read(p))
        end_of_standards();
}

// Looks for a negative number in column 2 of the standards. Empty cells are skipped and zero is
// accepted.
bool frmProtein::invalid_standard_data() const
{
    // The record's count may exceed the table, so it is held to the rows below the heading.
    const int rows = std::min<int>(state_.protein_state.standard_row_count, fgdData->rows() - 1);
    for (int r = 1; r <= rows; ++r) {
        const QString a = fgdData->text(r, 2);
        if (!a.isEmpty() && val(a) < 0)
            return true;
    }
    return false;
}

// Turns the run from standards to samples, fits the curve and tells the operator how to go on.
void frmProtein::end_of_standards()
{
    ProteinState& p = state_.protein_state;
    p.sample_row_count = 0;
    // Set before the fit and kept even when the fit fails: from here on a reading is recorded as a
    // sample.
    p.reading_standards = false;
    // The fit runs before the check for negative values, and that check gives a warning without
    // stopping anything: with a curve fitted, the prompt for samples still follows.
    const bool fitted = fit_and_draw();
    if (invalid_standard_data())
        prompts().message("Invalid data!", "Warning", PromptIcon::Critical);
    // Without a curve the samples cannot be read: no prompt to read them.
    if (!fitted)
        return;
    if (state_.main_form)
        state_.main_form->set_panel_text(6, "OK");
    prompts().message("Please press RUN to read samples!", "Information", PromptIcon::Information);
    show_data_tab(2);
}

// Returns true when a curve was fitted and drawn. On false nothing has been drawn, and the graph
// shows what it did before.
bool frmProtein::fit_and_draw()
{
    ProteinState& p = state_.protein_state;
    const int16_t type = p.fit_type;
    // A fit type outside the four tabs has no curve, so a curve left from earlier is marked
    // invalid too.
    if (type < 1 || type > 4) {
        p.curve_valid = false;
        return false;
    }
    if (!protein_fit(p, fgdData->table(), type))
        return false;
    // Needs the fit's result, so it comes after protein_fit succeeded and before the drawing.
    calcu_conc_limite(p, fgdData->table(), type);
    if (type <= 2)
        draw_1op();
    else
        draw_2op();
    // Written last, since both drawing methods draw the frame anew before the curve.
    show_equation(type);
    return true;
}

// Puts a saved run back into the tables and fits its curve again from them. Cells beyond the
// table's columns are dropped, and a short row leaves its remaining cells as they were.
void frmProtein::load_data(const std::vector<QStringList>& standard_rows, const std::vector<QStringList>& sample_rows)
{
    ProteinState& p = state_.protein_state;
    p.standard_row_count = int16_t(standard_rows.size());
    p.sample_row_count = int16_t(sample_rows.size());
    // One row more than the standards, for the heading.
    fgdData->set_rows(p.standard_row_count + 1);
    fgdSample->set_rows(std::max<int>(p.sample_replicates, 1) + p.sample_row_count + 2);
    // The standards keep the labels clear_form gave them.
    for (std::size_t r = 0; r < standard_rows.size(); ++r)
        for (int c = 1; c < standard_rows[r].size() && c < fgdData->cols(); ++c)
            fgdData->set_text(int(r) + 1, c, standard_rows[r][c]);
    // Samples are copied from column 0, labels included, unlike the standards above.
    for (std::size_t r = 0; r < sample_rows.size(); ++r)
        for (int c = 0; c < sample_rows[r].size() && c < fgdSample->cols(); ++c)
            fgdSample->set_text(int(r) + 1, c, sample_rows[r][c]);
    // A loaded run goes on with samples even when its standards are incomplete and it has no
    // curve.
    p.reading_standards = false;
    // The fit takes the means the table shows, never a run's before. A run saved before all its
    // standards were read has no curve: a standard it never read is no point of one.
    if (standard_means_from_table(p, fgdData->table()) < p.standard_count)
        p.curve_valid = false;
    else if (fit_and_draw())
        prompts().message("Please press RUN to read samples!", "Information", PromptIcon::Information);
    show_data_tab(2);
    if (state_.main_form)
        state_.main_form->toolbar_enable_end_of_run();
}

// With no run active, silence changes nothing: the route may then belong to someone else.
void frmProtein::instrument_silent()
{
    if (run_active_)
        end_run();
}

// Breaks off a zero or a reading and gives back link, route and toolbar. No value is recorded and
// reading_standards stays as it was, so the same reading can be started again.
void frmProtein::end_run()
{
    ProteinState& p = state_.protein_state;
    // Has to be read before zero_done is set below, or an interrupted zero would look like a
    // reading.
    const bool zeroing = !p.zero_done;
    run_active_ = false;
    p.zero_done = true;
    state_.link_ready = true;
    state_.reply_route = ROUTE_MAIN;
    if (state_.main_form) {
        // The same choice as after a completed step: the function toolbar after a zero or a
        // standard, the end-of-run one after a sample.
        if (zeroing || p.reading_standards)
            state_.main_form->toolbar_enable_function();
        else
            state_.main_form->toolbar_enable_end_of_run();
    }
}

// --- Graphs ---

void frmProtein::size_chart_picture()
{
    // The picture keeps the height of both graphs: a shorter one would lose the lower drawing.
    picProtein->move(0, 0);
    picProtein->set_picture_size(twips_to_px(this, kProteinPictureWidth), twips_to_px(this, kProteinPictureHeight));
}

void frmProtein::layout_scroll_bars()
{
    const QRect v = PicScroll->geometry();
    // The part of the picture that does not fit: a picture 1000 wide in an opening of 600 can move
    // by 400, where its right edge meets the opening's. Zero or less means it fits.
    const int hmax = picProtein->width() - v.width();
    const int vmax = picProtein->height() - v.height();
    // Lowering a maximum can lower the value and send valueChanged half way through. The signals
    // are blocked and scrolled() is called once at the end, when both bars are set.
    const QSignalBlocker qh(HScroll1);
    const QSignalBlocker qv(VScroll1);
    HScroll1->setGeometry(v.left(), v.top() + v.height(), v.width(), HScroll1->sizeHint().height());
    VScroll1->setGeometry(v.left() + v.width(), v.top(), VScroll1->sizeHint().width(), v.height());
    // When the picture fits, the maximum of 0 forces the value to 0, so the picture returns to the
    // corner and is not left shifted by a hidden bar.
    HScroll1->setMaximum(std::max(hmax, 0));
    VScroll1->setMaximum(std::max(vmax, 0));
    HScroll1->setPageStep(std::max(v.width(), 1));
    VScroll1->setPageStep(std::max(v.height(), 1));
    HScroll1->setSingleStep(8);
    VScroll1->setSingleStep(8);
    HScroll1->setVisible(hmax > 0);
    VScroll1->setVisible(vmax > 0);
    scrolled();
}

void frmProtein::scrolled()
{
    // Moving a bar right or down moves the picture the other way, hence the minus signs.
    picProtein->move(-HScroll1->value(), -VScroll1->value());
}

// Sizes the picture first, because the scroll ranges follow from its size, then draws the panel
// and brings the canvas to the screen.
void frmProtein::DiffDrawWindow()
{
    size_chart_picture();
    layout_scroll_bars();
    draw_diff_panel(picProtein->canvas(), state_.protein_state);
    picProtein->refresh();
}

// Draws for fit types 1 and 2; draw_2op serves 3 and 4 and differs in the flag given to
// draw_protein_curve. The frame and panel come first, so that the curve lies on top of them.
void frmProtein::draw_1op()
{
    draw_chart_frame(state_, picProtein->canvas(), this);
    DiffDrawWindow();
    draw_protein_curve(state_, picProtein->canvas(), fgdData->table(), false, span_warned_);
    picProtein->refresh();
}

void frmProtein::draw_2op()
{
    draw_chart_frame(state_, picProtein->canvas(), this);
    DiffDrawWindow();
    draw_protein_curve(state_, picProtein->canvas(), fgdData->table(), true, span_warned_);
    picProtein->refresh();
}

// Adds to what is on the canvas without clearing it, so it belongs after draw_1op or draw_2op.
void frmProtein::show_equation(int16_t flag_fit_type)
{
    show_protein_equation(picProtein->canvas(), state_.protein_state, flag_fit_type);
    picProtein->refresh();
}

// --- Window ---

void frmProtein::closeEvent(QCloseEvent* event)
{
    // An active run is ended first, so replies go back to the main route before the function is
    // marked idle.
    if (run_active_)
        end_run();
    state_.current_function = FUNC_IDLE;
    event->accept();
}

void frmProtein::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Minimized, the window has no useful size to lay out, so the last layout stays.
    if (isMinimized() || (window() && window()->isMinimized()) ||
        (state_.main_form && state_.main_form->widget() && state_.main_form->widget()->isMinimized()))
        return;
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    const double W = px_to_twips(this, width());
    const double H = px_to_twips(this, height());
    // The graph takes the left half: with W = 12000 it runs from 75 to 5925 and the tables from
    // 6250 to 11950. The lower limit of 1 keeps sizes positive in a very small window.
    PicScroll->setGeometry(px(75), px(300), std::max(px(W / 2 - 150), 1), std::max(px(H - 600), 1));
    layout_scroll_bars();
    const QRect tab(px(W / 2 + 250), px(300), std::max(px(W / 2 - 300), 1), std::max(px(H - 300), 1));
    // The tabs take their own width: the rest of the row holds the data page's Quick print.
    tspData->setGeometry(tab.left(), tab.top(), std::min(tab.width(), tspData->sizeHint().width()),
                         tspData->sizeHint().height());
    for (int k = 0; k < 2; ++k) {
        // Both frames get the same rectangle, as one of them is shown at a time. The margins taken
        // here are part of the 500 twips in opening_width().
        Frame1[k]->setGeometry(tab.left() + px(100), tab.top() + px(400), std::max(tab.width() - px(200), 1),
                               std::max(tab.height() - px(500), 1));
        Grid* g = k == 0 ? fgdData : fgdSample;
        g->setGeometry(0, 0, Frame1[k]->width(), Frame1[k]->height());
    }
    // The right edge lines up with the graph's, 75 + W / 2 - 150 = W / 2 - 75, and the bottom
    // rests on the graph's top unless that would push the button above the window.
    cmdQuickPrint[0]->move(px(W / 2 - 75) - cmdQuickPrint[0]->width(), std::max(px(300) - cmdQuickPrint[0]->height(), 0));
    cmdQuickPrint[1]->move(width() - cmdQuickPrint[1]->width() - px(40), px(300));
}

TextTableModel* frmProtein::result_table()
{
    // The standards table, whichever tab is shown.
    return &fgdData->table();
}

// --- Reports ---

void frmProtein::print_report()
{
    // Reports get the dialog through loaded_dialog, while clear_form uses parameter_dialog.
    // Without a callback the report is called with null.
    protein_print_report(state_, loaded_dialog ? loaded_dialog() : nullptr, fgdData->table(), fgdSample->table());
}

void frmProtein::report_make(double zoom_factor)
{
    protein_report_make(state_, float(zoom_factor), loaded_dialog ? loaded_dialog() : nullptr, fgdData->table(),
                        fgdSample->table());
}

void frmProtein::ExportExcel()
{
    protein_export_excel(state_, fgdData->table(), fgdSample->table());
}

void frmProtein::QuickPrintGraph()
{
    protein_quick_print_graph(state_, fgdData->table());
}

void frmProtein::QuickPrintData()
{
    // Prints the table of the page on view; the last argument tells the printout whether it is the
    // standards one.
    protein_quick_print_data(state_, current_page == 0 ? fgdData->table() : fgdSample->table(), current_page == 0);
}

}  // namespace taviro
