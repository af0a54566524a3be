// The time scan parameter dialog of both time scans.
#include "timescan/dlgTimescan.h"

#include "chart/value_limits.h"
#include "core/codes.h"
#include "core/format.h"
#include "core/shared_state.h"
#include "platform/param_dialog.h"
#include "platform/prompts.h"
#include "platform/tab_order.h"
#include "platform/window_units.h"
#include "timescan/timescan_dialog_calc.h"
#include "timescan/timescan_dialog_host.h"
#include "timescan/timescan_param_print.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>

namespace taviro {

namespace {

// Twips.
constexpr double kDialogSize = 6000;
constexpr double kButtonWidth = 1300;
constexpr double kButtonHeight = 375;
constexpr double kBoxWidth = 1500;
constexpr double kColumnGap = 150;

// Twips convert to pixels by the scale widget, here the dialog, so the column gap of 150 twips
// follows the same scale as the fixed dialog size.
QGridLayout* spaced_grid(QWidget* page, QWidget* scale)
{
    auto* grid = page_grid(page, scale);
    grid->setHorizontalSpacing(twips_to_px(scale, kColumnGap));
    return grid;
}

// The grid of a frame inside the instrument page: its columns line up with the page's.
QGridLayout* inner_grid(QFrame* frame, const QGridLayout* page)
{
    auto* grid = new QGridLayout(frame);
    // The frame already sits in a cell of the page's grid, so margins of its own would shift its
    // captions and boxes against the page's columns.
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(page->verticalSpacing());
    grid->setHorizontalSpacing(page->horizontalSpacing());
    return grid;
}

}  // namespace

// Builds the controls first, since lay_out and reload_parameter both dereference them. The start
// texts set while building are then replaced by the stored values of the current function's mode.
dlgTimescan::dlgTimescan(SharedState& state, TimescanDialogHost* host, QWidget* parent)
    : ParameterDialog(parent), state_(state), host_(host)
{
    setObjectName("dlgTimescan");
    setWindowTitle("Setup Timescan-Fixed span");
    build();
    // A fixed border: the pages are laid out for this size.
    setFixedSize(twips_to_px(this, kDialogSize), twips_to_px(this, kDialogSize));
    // A hidden widget gets its resize event only when it is shown, so the first placement is done
    // here by hand.
    lay_out();
    show_first_page(Frame1, shown_frame);
    reload_parameter();
}

// Creates the controls page by page, then the buttons, the tab order and the connections. The
// connections come last, so filling the combo boxes while building runs no handler.
void dlgTimescan::build()
{
    // Creates the three page widgets in Frame1; the page builders below index them, so this has to
    // come first.
    tsp1 = make_pages(this, {"Instrument", "Option", "Report"}, Frame1);
    build_instrument_page();

    auto* opt = spaced_grid(Frame1[1], this);
    opt->setContentsMargins(twips_to_px(this, 200), twips_to_px(this, 200), 0, 0);
    chkStandard[0] = new QCheckBox("Auto zoom in/out data", Frame1[1]);
    chkStandard[1] = new QCheckBox("Overlay screen", Frame1[1]);
    opt->addWidget(chkStandard[0], 0, 0);
    opt->addWidget(chkStandard[1], 1, 0);
    // The empty row 2 and column 1 take the spare room, which keeps the two check boxes together
    // at the top left.
    opt->setRowStretch(2, 1);
    opt->setColumnStretch(1, 1);

    build_report_page();

    cmdQuickPrint = row_button(this, "Quick print", kButtonWidth, kButtonHeight);
    cmdClear = row_button(this, "Clear data", kButtonWidth, kButtonHeight);
    cmdOk = row_button(this, "OK", kButtonWidth, kButtonHeight);
    cmdCancel = row_button(this, "Cancel", kButtonWidth, kButtonHeight);
    fit_buttons_to_captions({cmdQuickPrint, cmdClear, cmdOk, cmdCancel}, true);
    // Enter in a box confirms the dialog.
    cmdOk->setDefault(true);

    // The instrument page top to bottom; of the two frames in one place only the shown one counts.
    QList<QWidget*> order{tsp1,
                          cmbInst,
                          Check2,
                          txtInst[kSpanBox],
                          txtInst[kIntervalBox],
                          txtInst[kStopBox],
                          txtInst[kDelayBox],
                          cmbMeasure,
                          txtInst[kLowBox],
                          txtInst[kHighBox],
                          chkStandard[0],
                          chkStandard[1]};
    // The report page has to be built by now, because its boxes are read from txtReport and Check1
    // here.
    order << report_grid_reading_order(txtReport, Check1) << cmdQuickPrint << cmdClear << cmdOk << cmdCancel;
    set_tab_order(order);

    // A tab chosen with the arrow keys shows its page as a clicked one does.
    connect(tsp1, &QTabBar::currentChanged, this, [this](int index) { tsp1_Click(index); });
    // The clicked signal comes from the operator and not from setChecked, so code that ticks
    // Check2 must call set_fixed_interval_look itself, as reload_parameter does.
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    // The activated signal also comes when the operator picks the entry already shown, which puts
    // the mode's own texts back into Low and High. The index signal below covers changes made by
    // code as well.
    connect(cmbMeasure, &QComboBox::activated, this, [this] { cmbMeasure_Click(); });
    connect(cmbMeasure, &QComboBox::currentIndexChanged, this, [this] { cmbMeasure_Click(); });
    connect(cmdQuickPrint, &QPushButton::clicked, this, [this] { QuickPrintParameter(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Creates all labels and boxes as children of the page, then moves those that belong to one mode
// into Frame3 (fixed span) or Frame2 (fixed interval). Rows 0 and 1 hold the wavelength and the
// mode box, row 2 the two frames, rows 3 to 6 the boxes common to both modes.
void dlgTimescan::build_instrument_page()
{
    QWidget* page = Frame1[0];
    auto* inst = spaced_grid(page, this);
    const char* const captions[8] = {"Wavelength(nm)=", "Span time(sec)=", "Delay time(sec)=",
                                     "Measure mode=",   "Low value=",      "High value=",
                                     "Stop time(sec)=", "Sampling Interval (sec)="};
    for (int i = 0; i < 8; ++i)
        lblInst[size_t(i)] = new QLabel(captions[i], page);
    // The tips and the start texts share txtInst's index, which is not the order on the page:
    // index 4 is the stop time, with "Number from 1 to 999999" and "60".
    const char* const tips[6] = {"Number from 15 to 9999",      "Number from 0 to 50",
                                 "Number from -0.300 to 3.000", "Number from -0.300 to 3.000",
                                 "Number from 1 to 999999",     "Number from 0.1 to 9999"};
    // Start values. reload_parameter overwrites the boxes of the current mode, so after opening in
    // the fixed-span mode the interval box still shows "1" and the stop time "60".
    const char* const texts[6] = {"30", "0", "0.000", "3.000", "60", "1"};
    for (int i = 0; i < 6; ++i) {
        txtInst[size_t(i)] = new QLineEdit(texts[i], page);
        txtInst[size_t(i)]->setToolTip(tips[i]);
        txtInst[size_t(i)]->setFixedWidth(twips_to_px(this, kBoxWidth));
        // The filter is what selects the text on entry and applies the exit rule on leaving; a box
        // without it would first be checked when OK is pressed.
        txtInst[size_t(i)]->installEventFilter(this);
    }

    cmbInst = new QComboBox(page);
    cmbInst->setEditable(true);
    // Enter adds nothing to the list by itself; cmbInst_LostFocus hands the typed text to
    // keep_in_list instead.
    cmbInst->setInsertPolicy(QComboBox::NoInsert);
    cmbInst->addItem("500");
    cmbInst->setEditText("500");
    cmbInst->setToolTip("Number from 330 to 1100");
    cmbInst->setFixedWidth(twips_to_px(this, kBoxWidth));
    cmbInst->installEventFilter(this);
    // The line edit inside an editable combo box is a widget with events of its own, so both are
    // watched and eventFilter treats them alike.
    cmbInst->lineEdit()->installEventFilter(this);
    inst->addWidget(lblInst[0], 0, 0);
    inst->addWidget(cmbInst, 0, 1);

    Check2 = new QCheckBox("Fixed interval", page);
    inst->addWidget(Check2, 1, 0, 1, 2);

    // The two frames take the same place; one of them shows.
    Frame3 = new QFrame(page);
    Frame3->setFrameShape(QFrame::NoFrame);
    Frame2 = new QFrame(page);
    Frame2->setFrameShape(QFrame::NoFrame);
    // Moving the labels and boxes into the frames lets set_fixed_interval_look show or hide a
    // whole mode through its frame.
    lblInst[1]->setParent(Frame3);
    txtInst[kSpanBox]->setParent(Frame3);
    for (int i : {6, 7})
        lblInst[size_t(i)]->setParent(Frame2);
    for (int i : {kStopBox, kIntervalBox})
        txtInst[size_t(i)]->setParent(Frame2);
    auto* span = inner_grid(Frame3, inst);
    span->addWidget(lblInst[1], 0, 0);
    span->addWidget(txtInst[kSpanBox], 0, 1);
    auto* interval = inner_grid(Frame2, inst);
    interval->addWidget(lblInst[7], 0, 0);
    interval->addWidget(txtInst[kIntervalBox], 0, 1);
    interval->addWidget(lblInst[6], 1, 0);
    interval->addWidget(txtInst[kStopBox], 1, 1);
    // Both frames span all three columns of row 2, so the page keeps its arrangement whichever of
    // them shows.
    inst->addWidget(Frame3, 2, 0, 1, 3);
    inst->addWidget(Frame2, 2, 0, 1, 3);

    cmbMeasure = new QComboBox(page);
    cmbMeasure->addItems({"ABS", "%T"});
    cmbMeasure->setFixedWidth(twips_to_px(this, kBoxWidth));
    // Captions and boxes for rows 3 to 6; a table is needed because label and box indices differ,
    // such as label 4 with box 2 for the low limit.
    const struct {
        QLabel* label;
        QWidget* box;
    } rows[4] = {{lblInst[2], txtInst[kDelayBox]},
                 {lblInst[3], cmbMeasure},
                 {lblInst[4], txtInst[kLowBox]},
                 {lblInst[5], txtInst[kHighBox]}};
    for (int i = 0; i < 4; ++i) {
        inst->addWidget(rows[i].label, 3 + i, 0);
        inst->addWidget(rows[i].box, 3 + i, 1);
    }

    // One caption column for the page and both frames, wide enough for every caption a label gets.
    int caption_width = 0;
    for (QLabel* label : lblInst)
        caption_width = std::max(caption_width, label->sizeHint().width());
    // cmbMeasure_Click later replaces "Low value=" and "High value=" by longer captions naming the
    // unit. Measuring those now, in the labels' own font, keeps the column from widening when the
    // mode changes.
    QLabel probe;
    probe.setFont(lblInst[4]->font());
    for (const char* caption : {"Low value(ABS)=", "High value(ABS)=", "Low value(%T)=", "High value(%T)="}) {
        probe.setText(caption);
        caption_width = std::max(caption_width, probe.sizeHint().width());
    }
    // The same caption width in all three grids lines up the boxes inside the frames with those of
    // the page; the empty column 2 takes the spare width.
    for (QGridLayout* grid : {inst, span, interval}) {
        grid->setColumnMinimumWidth(0, caption_width);
        grid->setColumnStretch(2, 1);
    }
    // Row 7 lies below the last used row, 6, and takes the spare height, so the rows stay packed
    // at the top.
    inst->setRowStretch(7, 1);
}

// Fills lblReport, txtReport and Check1. The order of the prints is the order of Check1 that
// reload_parameter, set_fixed_interval_look and cmdOk_Click rely on: 0 to 3 serve both modes, 4
// and 5 are peak and valley.
void dlgTimescan::build_report_page()
{
    QWidget* page = Frame1[2];
    make_report_boxes(page, lblReport, txtReport, true, this);
    const char* const prints[6] = {"Print present date.",    "Print page number.", "Print parameter setup.",
                                   "Print track/read data.", "Print peak data.",   "Print valley data."};
    // Two columns of three, so the page holds them at the dialog's fixed size.
    fill_report_grid(spaced_grid(page, this), page, lblReport, txtReport, Check1, prints);
}

// Changes the appearance only; the current function stays as it is until OK. Unticking sets the
// peak and valley boxes from the stored fixed-span record, not from what they showed before the
// box was ticked.
void dlgTimescan::set_fixed_interval_look(bool ticked)
{
    const TimescanState& span = state_.timescan_state;
    const int16_t flags[2] = {span.print_peak_data, span.print_valley_data};
    for (int i = 0; i < 2; ++i) {
        QCheckBox* box = Check1[size_t(4 + i)];
        if (ticked) {
            // Greyed: these two print options have no meaning for the fixed interval.
            box->setTristate(true);
            // The partial state is more than a look: cmdOk_Click counts only Qt::Checked as 1, so
            // a greyed box yields 0.
            box->setCheckState(Qt::PartiallyChecked);
            box->setEnabled(false);
        } else {
            // With tristate off, a click switches between ticked and unticked and cannot reach the
            // partial state.
            box->setTristate(false);
            box->setChecked(flags[i] != 0);
            box->setEnabled(true);
        }
    }
    Frame2->setVisible(ticked);
    Frame3->setVisible(!ticked);
}

// Every function other than FUNC_TIMESCAN is read from timescan2_state. Only the boxes of the
// chosen mode are written, so the hidden frame keeps its former texts.
void dlgTimescan::reload_parameter()
{
    const bool span_mode = state_.current_function == FUNC_TIMESCAN;
    const TimescanState& s = state_.timescan_state;
    const Timescan2State& f = state_.timescan2_state;

    cmbInst->setEditText(format_number(val(span_mode ? s.wavelength_text : f.wavelength_text), "0"));
    if (span_mode) {
        txtInst[kSpanBox]->setText(number_text(s.span_time));
        txtInst[kDelayBox]->setText(number_text(s.delay_time));
    } else {
        txtInst[kIntervalBox]->setText(number_text(f.sampling_interval));
        txtInst[kDelayBox]->setText(number_text(f.delay_time));
        txtInst[kStopBox]->setText(number_text(f.stop_time));
    }

    const int16_t mode = span_mode ? s.measure_mode : f.measure_mode;
    // A stored mode other than 0 or 1 selects no entry, and the limits are then not taken from the
    // record either.
    cmbMeasure->setCurrentIndex(mode == 0 || mode == 1 ? mode : -1);
    // Has to run before the stored limits are written, because it puts the mode's own texts into
    // Low and High. It is called directly since setCurrentIndex sends no signal when the index
    // stays the same, for instance 0 on a freshly built dialog.
    cmbMeasure_Click();
    const double low = span_mode ? s.low_value : f.low_value;
    const double high = span_mode ? s.high_value : f.high_value;
    if (mode == 0 || mode == 1) {
        const QString pattern = mode == 0 ? QStringLiteral("0.000") : QStringLiteral("0.00");
        txtInst[kLowBox]->setText(format_number(low, pattern));
        txtInst[kHighBox]->setText(format_number(high, pattern));
    }

    chkStandard[0]->setChecked((span_mode ? s.auto_zoom : f.auto_zoom) != 0);
    chkStandard[1]->setChecked((span_mode ? s.overlay_screen : f.overlay_screen) != 0);
    const ReportTexts& texts = span_mode ? s.report_text : f.report_text;
    for (size_t i = 0; i < 4; ++i)
        txtReport[i]->setText(texts[i]);
    // Only the four flags common to both modes; peak and valley are set by set_fixed_interval_look
    // at the end.
    const int16_t prints[4] = {span_mode ? s.print_date : f.print_date,
                               span_mode ? s.print_page_number : f.print_page_number,
                               span_mode ? s.print_parameter : f.print_parameter,
                               span_mode ? s.print_track_data : f.print_track_data};
    for (size_t i = 0; i < 4; ++i)
        Check1[i]->setChecked(prints[i] != 0);
    // setChecked does not send the clicked signal, so the frames and the last two print boxes are
    // switched by the call that follows.
    Check2->setChecked(!span_mode);
    set_fixed_interval_look(!span_mode);
}

// Does not touch current_function, so "Clear data" still works on the function that was current
// before the tick.
void dlgTimescan::Check2_Click()
{
    set_fixed_interval_look(Check2->isChecked());
}

// Replaces whatever limits were typed by the texts of the new mode, since a limit in ABS means
// nothing in %T.
void dlgTimescan::cmbMeasure_Click()
{
    MeasureModeTexts texts;
    // An index without texts leaves captions, limits and tips as they stand.
    if (!measure_mode_texts(cmbMeasure->currentIndex(), &texts))
        return;
    lblInst[4]->setText(texts.low_label);
    lblInst[5]->setText(texts.high_label);
    txtInst[kLowBox]->setText(texts.low_text);
    txtInst[kHighBox]->setText(texts.high_text);
    txtInst[kLowBox]->setToolTip(texts.tooltip);
    txtInst[kHighBox]->setToolTip(texts.tooltip);
}

// keep_in_list receives both the text as typed and the text timescan_wavelength_text makes of it.
void dlgTimescan::cmbInst_LostFocus()
{
    const QString typed = cmbInst->currentText();
    keep_in_list(cmbInst, typed, timescan_wavelength_text(typed), val);
}

// The index tells timescan_box_text which box's rule applies; the chosen measure mode goes along
// because Low and High are given in its unit.
void dlgTimescan::txtInst_LostFocus(int index)
{
    QLineEdit* box = txtInst[size_t(index)];
    box->setText(timescan_box_text(index, box->text(), cmbMeasure->currentIndex()));
}

// First lets select_on_focus_in deal with a box being entered; only when it does not take the
// event is leaving considered. The event always goes on to the base class, so the box still
// handles it itself.
bool dlgTimescan::eventFilter(QObject* watched, QEvent* event)
{
    if (!select_on_focus_in(watched, event, {txtInst, txtReport}, {cmbInst}) && leaves_box(event)) {
        if (watched == cmbInst || watched == cmbInst->lineEdit())
            cmbInst_LostFocus();
        // At most one box matches. The report boxes match none, as they have no exit rule here.
        for (size_t i = 0; i < txtInst.size(); ++i)
            if (watched == txtInst[i])
                txtInst_LostFocus(int(i));
    }
    return QDialog::eventFilter(watched, event);
}

void dlgTimescan::tsp1_Click(int index)
{
    switch_page(Frame1, shown_frame, index);
}

// Runs in a fixed order: exit rules, limit check, new current function, storing, clearing,
// closing, unloading, showing the result window. A refused pair of limits stops it before anything
// is written to the state, and the dialog stays open.
void dlgTimescan::cmdOk_Click()
{
    // Every box of the chosen mode passes its exit rule first: a value confirmed with Enter has
    // left no box. The hidden mode's boxes keep what they show.
    const bool interval = Check2->isChecked();
    cmbInst_LostFocus();
    for (int i = 0; i < int(txtInst.size()); ++i) {
        // With the fixed interval, box 0 (span) is passed over; with the fixed span, boxes 4 and 5
        // (stop time and interval).
        const bool hidden = interval ? i == kSpanBox : i == kStopBox || i == kIntervalBox;
        if (!hidden)
            txtInst_LostFocus(i);
    }

    const int mode = cmbMeasure->currentIndex();
    // An empty refusal means the limits are accepted; the mode goes along because they are judged
    // in its unit.
    const QString refusal = range_refusal(int16_t(mode), val(txtInst[kLowBox]->text()), val(txtInst[kHighBox]->text()));
    if (!refusal.isEmpty()) {
        prompts().message(refusal, "Warning", PromptIcon::Critical);
        return;
    }

    const int16_t code = interval ? FUNC_TIMESCAN2 : FUNC_TIMESCAN;
    // Set before the store: clear_form draws the frame of the current function.
    state_.current_function = code;

    // Collects the boxes of both modes in one structure, which either apply function accepts; the
    // box texts are final here, as the exit rules have already run.
    TimescanDialogValues v;
    v.wavelength = val(cmbInst->currentText());
    v.span_time = val(txtInst[kSpanBox]->text());
    v.sampling_interval = val(txtInst[kIntervalBox]->text());
    v.stop_time = val(txtInst[kStopBox]->text());
    v.delay_time = val(txtInst[kDelayBox]->text());
    v.measure_mode = int16_t(mode);
    v.low_value = val(txtInst[kLowBox]->text());
    v.high_value = val(txtInst[kHighBox]->text());
    v.auto_zoom = chkStandard[0]->isChecked() ? 1 : 0;
    v.overlay_screen = chkStandard[1]->isChecked() ? 1 : 0;
    for (size_t i = 0; i < 4; ++i)
        v.report_text[i] = txtReport[i]->text();
    for (size_t i = 0; i < 6; ++i)
        v.print_flags[i] = Check1[i]->checkState() == Qt::Checked ? 1 : 0;

    // Only the record of the chosen mode is stored. The result tells whether the values changed,
    // so confirming the same settings does not clear the form.
    const bool changed = interval ? apply_timescan2_values(state_.timescan2_state, v)
                                  : apply_timescan_values(state_.timescan_state, v);
    // Copies taken because unload_form removes this dialog: after that call host_ and state_ must
    // not be read through it.
    TimescanDialogHost* host = host_;
    SharedState& state = state_;
    if (changed && host)
        host->clear_form(code);
    accept();
    // Unloading the function windows sets FUNC_IDLE; the chosen function comes back after it.
    if (host)
        host->unload_form();
    state.current_function = code;
    if (host)
        host->show_result_window(code);
}

// Any current function other than FUNC_TIMESCAN clears the fixed-interval form.
void dlgTimescan::cmdClear_Click()
{
    // The current function decides, not the "Fixed interval" box.
    if (host_)
        host_->clear_form(state_.current_function == FUNC_TIMESCAN ? FUNC_TIMESCAN : FUNC_TIMESCAN2);
}

void dlgTimescan::QuickPrintParameter()
{
    timescan_quick_print_parameter(state_, *this);
}

// Places the controls again at the size in force when the dialog is shown; the call in the
// constructor covers the time before.
void dlgTimescan::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    lay_out();
}

void dlgTimescan::lay_out()
{
    // Right edges 4400, 3000, 1600 and 200 twips in from the dialog's right side (the buttons
    // are equally wide).
    place_button_row(this, {{cmdQuickPrint, 4400}, {cmdClear, 3000}, {cmdOk, 1600}, {cmdCancel, 200}});
    lay_out_pages(this, tsp1, Frame1, PagesTop::BelowTabBar);
}

}  // namespace taviro
