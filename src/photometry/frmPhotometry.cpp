// The photometry result window and its run.
#include "photometry/frmPhotometry.h"

#include "core/codes.h"
#include "core/format.h"
#include "core/link_helpers.h"
#include "core/shared_state.h"
#include "link/main_reading.h"
#include "link/protocol.h"
#include "photometry/dlgPhotometry.h"
#include "photometry/photometry_calc.h"
#include "photometry/photometry_export.h"
#include "photometry/photometry_report.h"
#include "platform/grid.h"
#include "platform/window_units.h"
#include "platform/prompts.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <algorithm>
#include <QPushButton>
#include <QTimer>

namespace taviro {

// Drives a photometry run one reply at a time and shows it in a grid with one row per cycle and
// one column per wavelength. A run opens in zero() or read(); a reading then comes to show_data,
// which converts it, fills its cell and calls check_complete, and that asks for the next
// wavelength, pauses between cycles or ends the run. reading_count in the shared photometry state
// is the place of the next reading, from which row and column are derived. end_run closes a run,
// taking back an unfinished row and returning replies to the main window.
frmPhotometry::frmPhotometry(SharedState& state, QWidget* parent)
    : ResultForm(state, parent)
{
    setObjectName("frmPhotometry");
    setWindowTitle("Photometry");
    fgdData = new Grid(this);
    fgdData->setObjectName("fgdData");
    fgdData->set_fixed_rows(1);
    fgdData->set_fixed_cols(1);
    cmdQuickPrint = new QPushButton("Quick print", this);
    cmdQuickPrint->setAutoDefault(false);
    interval_timer_ = new QTimer(this);
    interval_timer_->setSingleShot(true);
    connect(interval_timer_, &QTimer::timeout, this, [this] { resume_after_interval(); });
    connect(fgdData, &Grid::cell_clicked, this, [this](int row, int) { row_clicked(row); });
    connect(cmdQuickPrint, &QPushButton::clicked, this, [this] { QuickPrintData(); });

    // Opened in the main window's client area at a size that shows a few cycles of readings.
    resize(720, 420);
    set_form_visible(false);
    clear_form();
}

frmPhotometry::~frmPhotometry()
{
    // A window that goes mid-run leaves no route pointing at it.
    if (run_active_) {
        state_.reply_route = ROUTE_MAIN;
        state_.photometry_state.zeroing = false;
    }
}

void frmPhotometry::set_form_visible(bool flag_visible)
{
    fgdData->setVisible(flag_visible);
}

// Empties the table and lays it out for the current parameters. The reading flags are left alone;
// show_data overwrites a flag when it stores the reading at that place.
void frmPhotometry::clear_form()
{
    if (state_.main_form)
        state_.main_form->toolbar_enable_function();
    PhotometryState& p = state_.photometry_state;
    fgdData->clear_texts();
    fgdData->set_rows(kPhotometryGridStartRows);
    fgdData->set_col_width(0, 1500);
    fgdData->set_format_string(photometry_format_string(p));
    fgdData->set_cols(photometry_col_count(p));
    p.reading_count = 0;
    p.run_reading_count = 0;
    fit_table();
}

void frmPhotometry::fit_table()
{
    // Every wavelength's column in view: a table laid out for more of them widens the window,
    // within the main window.
    const int wanted = twips_to_px(this, 75) + fgdData->view_width(fgdData->horizontalHeader()->length());
    if (wanted <= width())
        return;
    if (state_.main_form)
        state_.main_form->grow_result_window(this, QSize(wanted, height()));
    else
        resize(wanted, height());
}

// run_active_ and run_first_reading_ are set before the table_full test, because a full table goes
// through end_run, which relies on both to decide what to take back. No cell is written here: the
// dark reading is asked for first.
void frmPhotometry::zero()
{
    cancel_interval();
    run_active_ = true;
    zero_references_.clear();
    run_first_reading_ = state_.photometry_state.reading_count;
    if (table_full())
        return;
    restart_link(state_);
    if (state_.main_form) {
        state_.main_form->send_message(CMD_READ_DARK);
        state_.main_form->set_panel_text(2, "0.000A");
    }
}

void frmPhotometry::read()
{
    cancel_interval();
    run_active_ = true;
    if (state_.main_form)
        state_.main_form->toolbar_disable_function();
    PhotometryState& p = state_.photometry_state;
    const int n = p.wavelength_count;
    // Every Read starts a row: a short row a loaded batch ended with stays as it is, and the
    // places it lacks hold no reading.
    if (n >= 1 && p.reading_count % n != 0) {
        // With 3 wavelengths and 7 readings, places 7 and 8 are cleared and the run starts at
        // place 9, the first of row 4. The cap keeps the flag loop and the count within the
        // table's limit.
        const int start = std::min(next_row_start(p.reading_count, n), kMaxPhotometryReadings);
        for (int k = p.reading_count; k < start; ++k)
            state_.reading_flags[size_t(k)] = ReadingFlag{};
        p.reading_count = static_cast<int16_t>(start);
        if (table_needs_growth(p.reading_count, fgdData->rows(), n))
            fgdData->set_rows(fgdData->rows() + kPhotometryGridRowStep);
    }
    // Taken after the padding, so a run that ends early doesn't reach back into the older short
    // row.
    run_first_reading_ = p.reading_count;
    if (table_full())
        return;
    p.run_reading_count = 0;
    send_next_reading();
}

bool photometry_table_full(const PhotometryState& p)
{
    // Room for a whole row of readings: the last row never stops short.
    return no_room_for_a_row(p.reading_count, p.wavelength_count, kMaxPhotometryReadings);
}

void tell_photometry_table_full()
{
    prompts().message("The number of readings has reached 1000, the run is stopped.", "Warning",
                      PromptIcon::Exclamation);
}

bool frmPhotometry::table_full()
{
    if (!photometry_table_full(state_.photometry_state))
        return false;
    end_run();
    tell_photometry_table_full();
    return true;
}

void frmPhotometry::set_row_label(int row)
{
    fgdData->set_text(row, 0, row_label(row, true, state_.photometry_state.zeroing));
}

// Goes to the wavelength of the next reading and asks for it.
void frmPhotometry::send_next_reading()
{
    // Needs at least one wavelength, since the place modulo the count picks the wavelength: place
    // 7 with 3 wavelengths gives wavelength[1]. The target is set before the command goes out,
    // because show_now_abs uses it to find the reference for the reply.
    PhotometryState& p = state_.photometry_state;
    const int n = p.wavelength_count;
    const int k = p.reading_count;
    set_target_wavelength(state_, p.wavelength[k % n]);
    set_row_label(reading_row(k, n));
    restart_link(state_);
    state_.reply_route = ROUTE_PHOTOMETRY;
    if (state_.main_form)
        state_.main_form->send_message(CMD_GOTO_READ);
}

bool frmPhotometry::show_now_abs(int32_t SampleData)
{
    PhotometryState& p = state_.photometry_state;
    const int index = state_.target_wavelength_nm - kGridFirstNm;
    ReadingConversion c;
    if (p.zeroing && index >= 0 && index < kGridPoints) {
        // Kept before the light check below, since zero_without_light takes the failing reference
        // from the end of this list. The same raw value then serves as sample and reference, which
        // gives 0.000 A.
        zero_references_.emplace_back(index, SampleData);
        c = convert_reading(SampleData, get_band_dark_at(state_, state_.target_wavelength_nm), SampleData,
                            kPhotometryLimits);
    } else {
        c = convert_at_target(state_, SampleData, state_.last_transmittance, kPhotometryLimits);
    }
    state_.last_signal = c.whole_signal();
    state_.last_transmittance = c.transmittance;
    // On a zero without light the last signal and transmittance are already updated, but
    // absorbance and percent_t keep their former values.
    if (p.zeroing && !reference_has_light(SampleData, light_check_dark(state_, state_.target_wavelength_nm)))
        return false;
    if (p.zeroing && state_.main_form)
        state_.main_form->set_panel_text(2, "0.000A");
    p.absorbance = c.absorbance;
    p.percent_t = c.percent_t;
    return true;
}

void frmPhotometry::zero_without_light()
{
    // The reference without light is kept, so a Read there is refused; the others stay as
    // they were.
    if (!zero_references_.empty()) {
        const auto [index, raw] = zero_references_.back();
        // Must come before end_run, which empties zero_references_.
        state_.reference_signal[size_t(index)] = raw;
    }
    end_run();
    tell_zero_failed(state_, kZeroNoLightStatus);
    warn_zero_without_light();
}

void frmPhotometry::take_back_unfinished_row()
{
    PhotometryState& p = state_.photometry_state;
    const int n = p.wavelength_count;
    // end_run resets zeroing only after this call, so an abandoned zero is still recognised here
    // and blanks panel 2 even when no reading had come in.
    const bool zero = p.zeroing;
    zero_references_.clear();
    if (n < 1)
        return;
    // With 3 wavelengths, a run begun at place 6 and broken off at 8 gives from = 6, so places 6
    // and 7 are cleared; begun and ended at 7, it gives 7 and no reading goes. The outer min
    // covers a clear_form during the run, which sets the count to 0 while run_first_reading_
    // stays.
    const int k = p.reading_count;
    // Rows the run finished stay; so does a short row of a loaded batch, which the run did not
    // continue.
    const int from = std::min(k, std::max(run_first_reading_, k - k % n));
    for (int i = from; i < k; ++i) {
        fgdData->set_text(reading_row(i, n), reading_col(i, n), QString());
        state_.reading_flags[size_t(i)] = ReadingFlag{};
    }
    p.reading_count = static_cast<int16_t>(from);
    // The row holds no reading now, also when it was labelled for one that never came.
    if (from % n == 0 && reading_row(from, n) < fgdData->rows())
        fgdData->set_text(reading_row(from, n), 0, QString());
    if ((zero || from < k) && state_.main_form)
        state_.main_form->set_panel_text(2, QString());
}

// Stores one reading: converts it, writes its cell, adds R when the row is full, then flags and
// counts it and hands over to check_complete. The place k is fixed at the start, as the cell, the
// flag and the equation test all refer to it.
void frmPhotometry::show_data(double value)
{
    PhotometryState& p = state_.photometry_state;
    // Readings that stream in while the cycle pause runs, or after the table is full, are not stored.
    if (waiting_ || p.reading_count >= kMaxPhotometryReadings || p.wavelength_count < 1)
        return;
    const int n = p.wavelength_count;
    const int k = p.reading_count;
    const int r = reading_row(k, n);
    const int c = reading_col(k, n);
    if (!show_now_abs(round_to_long(value))) {
        zero_without_light();
        return;
    }

    const ReadingText t = reading_text(p.measure_mode, p.absorbance, p.percent_t, p.factor);
    // A measure mode without a text writes no cell, yet the reading is still flagged and counted,
    // so the run can go on to its end.
    if (t.shown) {
        fgdData->set_text(r, c, t.cell);
        if (state_.main_form)
            state_.main_form->set_panel_text(2, t.panel);
    }
    // With 3 wavelengths, k = 5 is the last place of row 2, so R goes to column 4. The row is read
    // back from the grid after this cell was written, which means R is computed from the
    // displayed, rounded texts.
    if (p.advanced_equation == 1 && (k + 1) % n == 0) {
        QStringList row;
        for (int col = 0; col < fgdData->cols(); ++col)
            row << fgdData->text(r, col);
        const QString r_text = equation_text(p.measure_mode, equation_r(p, row), t.value);
        if (!r_text.isEmpty())
            fgdData->set_text(r, n + 1, r_text);
    }
    state_.reading_flags[k] = ReadingFlag{true, p.zeroing};
    p.reading_count = static_cast<int16_t>(std::min(k + 1, kMaxPhotometryReadings));
    p.run_reading_count = static_cast<int16_t>(p.run_reading_count + 1);
    if (table_needs_growth(p.reading_count, fgdData->rows(), n))
        fgdData->set_rows(fgdData->rows() + kPhotometryGridRowStep);
    check_complete();
}

void frmPhotometry::check_complete()
{
    PhotometryState& p = state_.photometry_state;
    const int n = p.wavelength_count;
    // Counts the run's own readings, not the table's: with 3 wavelengths and 4 cycles a Read is
    // complete after 12, a zero after 3.
    if (p.run_reading_count >= run_length(p)) {
        // The zero's row is whole: its references are stored together.
        if (p.zeroing) {
            for (const auto& [index, raw] : zero_references_)
                state_.reference_signal[size_t(index)] = raw;
            zero_references_.clear();
            // Cleared before end_run, so take_back_unfinished_row no longer sees a zero and leaves
            // 0.000A in panel 2.
            p.zeroing = false;
        }
        if (state_.main_form)
            state_.main_form->set_panel_text(6, "OK");
        end_run();
        return;
    }
    if (p.reading_count % n == 0) {
        if (table_full())
            return;
        if (p.cycle_interval != 0) {
            // The pause lets the program run: replies go to the main window meanwhile, and only
            // Stop is offered.
            fgdData->viewport()->update();
            state_.reply_route = ROUTE_MAIN;
            if (state_.main_form)
                state_.main_form->toolbar_enable_stop();
            waiting_ = true;
            interval_timer_->start(p.cycle_interval * interval_unit_ms_);
            return;
        }
    }
    send_next_reading();
}

// Clearing waiting_ as well as stopping the timer makes resume_after_interval return at once
// should a timeout still come through.
void frmPhotometry::cancel_interval()
{
    interval_timer_->stop();
    waiting_ = false;
}

void frmPhotometry::resume_after_interval()
{
    if (!waiting_)
        return;
    // Must be false before the next request, since show_data drops readings while it is set.
    waiting_ = false;
    // The toolbar left its Stop-only state meanwhile (Stop, or the instrument fell silent).
    if (!state_.measuring) {
        end_run();
        return;
    }
    if (state_.main_form)
        state_.main_form->toolbar_disable_function();
    send_next_reading();
}

// Common exit for finished, stopped and failed runs. It may be called with no run active: nothing
// is taken back then, but the route and toolbar are still reset.
void frmPhotometry::end_run()
{
    cancel_interval();
    if (run_active_)
        take_back_unfinished_row();
    run_active_ = false;
    state_.photometry_state.zeroing = false;
    state_.reply_route = ROUTE_MAIN;
    if (state_.main_form)
        state_.main_form->toolbar_enable_end_of_run();
}

void frmPhotometry::stop_now()
{
    end_run();
}

void frmPhotometry::instrument_silent()
{
    if (run_active_)
        end_run();
}

void frmPhotometry::row_clicked(int row)
{
    PhotometryState& p = state_.photometry_state;
    const int n = p.wavelength_count;
    // Only whole rows respond: with 3 wavelengths and 7 readings, row 2 ends at 6 and toggles,
    // while row 3 would need 9. Row 0 is the header.
    if (row < 1 || n < 1 || row * n > p.reading_count)
        return;
    const int k0 = (row - 1) * n;
    // The first reading decides for the whole row, so flags that differ within a row become equal
    // after a click.
    const bool select = !state_.reading_flags[k0].selected;
    for (int k = k0; k < k0 + n && k < static_cast<int>(state_.reading_flags.size()); ++k)
        state_.reading_flags[k].selected = select;
    fgdData->set_text(row, 0, row_label(row, select, state_.reading_flags[k0].zero_reading));
}

void frmPhotometry::closeEvent(QCloseEvent* event)
{
    if (run_active_)
        end_run();
    state_.current_function = FUNC_IDLE;
    event->accept();
}

void frmPhotometry::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized() || (window() && window()->isMinimized()))
        return;
    const int sw = width();
    const int sh = height();
    const int h = cmdQuickPrint->sizeHint().height();
    const int w = cmdQuickPrint->sizeHint().width();
    const int left = twips_to_px(this, 75);
    // The table starts below the button even where the style makes buttons taller than 300 twips.
    const int top = std::max(twips_to_px(this, 300), h + 2);
    cmdQuickPrint->setGeometry(sw - w - twips_to_px(this, 40), std::max(0, top - h), w, h);
    // The side margin also serves as the gap below the table; max keeps a tiny window from giving
    // negative sizes.
    fgdData->setGeometry(left, top, std::max(0, sw - left), std::max(0, sh - h - left));
}

// Takes the dialog handed out by the callback when there is one. Otherwise a dialog is created on
// first use and kept, and as it has no parent widget, own_dialog_ alone deletes it.
dlgPhotometry& frmPhotometry::report_dialog()
{
    if (parameter_dialog)
        if (dlgPhotometry* dialog = parameter_dialog())
            return *dialog;
    if (!own_dialog_)
        own_dialog_ = std::make_unique<dlgPhotometry>(state_, nullptr);
    return *own_dialog_;
}

TextTableModel* frmPhotometry::result_table()
{
    return fgdData ? &fgdData->table() : nullptr;
}

void frmPhotometry::print_report() { photometry_print_report(state_, report_dialog(), fgdData->table()); }

void frmPhotometry::report_make(double zoom_factor)
{
    photometry_report_make(state_, float(zoom_factor), report_dialog(), fgdData->table());
}

void frmPhotometry::ExportExcel() { photometry_export_excel(state_, fgdData->table()); }
void frmPhotometry::QuickPrintData() { photometry_quick_print_data(state_, fgdData->table()); }
void frmPhotometry::QuickPrintGraph() {}

}  // namespace taviro
