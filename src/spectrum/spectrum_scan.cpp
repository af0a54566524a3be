// The spectrum scan run.

#include "spectrum_scan.h"

#include "scan_calc.h"
#include "spectrum_procs.h"

#include "core/codes.h"
#include "core/format.h"
#include "core/link_helpers.h"
#include "core/shared_state.h"
#include "link/main_reading.h"
#include "link/protocol.h"
#include "platform/prompts.h"

#include <QString>

namespace taviro {
namespace {

constexpr int kMaxCurves = 20;

}  // namespace

SpectrumScan::SpectrumScan(SharedState& state, SpectrumProcs& window, OrgData& org)
    : state_(state), window_(window), org_(org)
{
}

void SpectrumScan::panel(int index, const QString& text)
{
    if (state_.main_form)
        state_.main_form->set_panel_text(index, text);
}

void SpectrumScan::read_base_line()
{
    SpectrumState& s = state_.spectrum_state;
    window_.init();
    s.sample_scan = false;
    window_.draw_empty_chart();
    set_target_wavelength(state_, s.start_wavelength);
    state_.scan_start_wavelength = s.scan_start;
    state_.scan_stop_wavelength = s.scan_stop;
    started();
    restart_link(state_);
    if (state_.main_form)
        state_.main_form->send_message(CMD_SCAN_RANGE_BASELINE);
    panel(2, "0.000A");
    window_.hide_track();
}

void SpectrumScan::read()
{
    SpectrumState& s = state_.spectrum_state;
    before_->curve_count = s.curve_count;
    before_->curve_state = s.curve_state;
    before_->active_curve = s.active_curve;
    before_->spectra = state_.spectra;
    before_->org = org_;
    if (state_.main_form)
        state_.main_form->toolbar_disable_function();
    window_.init_data_area();
    window_.init();
    window_.zoom_cursor();
    window_.zoom_data();
    window_.init();
    s.sample_scan = true;
    if (s.curve_count >= kMaxCurves) {
        // Emptied as clear_form does, but the toolbar stays off for the scan.
        s.curve_count = 0;
        window_.clear_array();
        window_.init_data_area();
        window_.init();
        window_.draw_empty_chart();
    }
    for (int k = 1; k <= s.curve_count && k <= kMaxCurves; ++k) {
        if (s.curve_state[k] == 2)
            s.curve_state[k] = 1;
    }
    s.curve_count = static_cast<int16_t>(s.curve_count + 1);
    s.curve_state[s.curve_count] = 2;
    set_target_wavelength(state_, s.start_wavelength);
    state_.scan_start_wavelength = s.scan_start;
    state_.scan_stop_wavelength = s.scan_stop;
    started();
    restart_link(state_);
    if (state_.main_form)
        state_.main_form->send_message(CMD_SCAN_RANGE_SAMPLE);
    window_.hide_track();
}

void SpectrumScan::started()
{
    running_ = true;
    awaiting_end_ = false;  // armed by the first point: an end reply before it is an older scan's
    sample_open_ = state_.spectrum_state.sample_scan;
    sample_dropped_ = false;
    baseline_points_.clear();
}

void SpectrumScan::show_base_line(double SampleData)
{
    SpectrumState& s = state_.spectrum_state;
    if (!running_ || s.sample_scan)
        return;  // no baseline scan to take it
    awaiting_end_ = true;
    const int w = s.scan_start + s.received_points;
    s.point_signal = SampleData;
    baseline_points_.push_back(SampleData);
    s.received_points = static_cast<int16_t>(s.received_points + 1);
    panel(1, baseline_point_panel(s, w));
    if (s.received_points > s.scan_points) {
        // Every point has come: only now does row 0 change, so a lost point never shifts it.
        for (std::size_t i = 0; i < baseline_points_.size(); ++i) {
            const int col = s.scan_start - kGridFirstNm + static_cast<int>(i);
            if (col >= 0 && col < kGridPoints)
                state_.spectra[0][col] = baseline_points_[i];
        }
        baseline_points_.clear();
        set_target_wavelength(state_, s.display_stop);
        panel(1, format_number(state_.target_wavelength, "###0nm"));
        // Kept as taken: a scan that reaches a point without light is refused.
        const std::optional<NmSpan> dark = baseline_without_light(state_, NmSpan{s.scan_start, s.scan_stop});
        if (dark)
            tell_zero_failed(state_, kZeroNoLightStatus);
        else
            panel(6, QStringLiteral("OK"));
        if (dark)
            panel(2, QString());  // the scan's "0.000A" is no reading
        scan_complete();
        if (dark)
            warn_baseline_without_light(dark->first, dark->last);
    }
}

void SpectrumScan::show_data(double SampleData)
{
    SpectrumState& s = state_.spectrum_state;
    // A point with no curve to take it (no sample scan started) must not land in the baseline row.
    if (s.curve_count < 1 || s.curve_count > kMaxCurves || sample_dropped_)
        return;
    if (running_)
        awaiting_end_ = true;
    const int w = s.scan_start + s.received_points;
    const int col = next_point_column(s);
    const double dark = get_band_dark_at(state_, w);
    const ReadingConversion p = convert_sample_point(SampleData, dark, col >= 0 ? state_.spectra[0][col] : dark);
    s.point_signal = p.signal;
    s.point_abs = p.absorbance;
    s.point_trans = p.percent_t;
    if (col >= 0 && (s.measure_mode == 0 || s.measure_mode == 1)) {
        const double value = s.measure_mode == 0 ? p.absorbance : p.percent_t;
        state_.spectra[s.curve_count][col] = value;
        window_.load_org_data(s.curve_count, static_cast<int16_t>(col), value);
    }
    s.received_points = static_cast<int16_t>(s.received_points + 1);
    if (s.received_points > s.scan_points)
        sample_open_ = false;
    window_.draw_data();
    const PointPanels text = sample_point_panels(s);
    panel(1, text.panel1);
    if (!text.panel2.isEmpty())
        panel(2, text.panel2);
    if (s.received_points >= s.scan_points) {
        set_target_wavelength(state_, s.stop_wavelength);
        panel(1, format_number(state_.target_wavelength, "###0nm"));
        panel(6, "OK");
        scan_complete();
    }
}

void SpectrumScan::scan_completed()
{
    if (!awaiting_end_)
        return;
    awaiting_end_ = false;
    SpectrumState& s = state_.spectrum_state;
    if (!s.sample_scan) {
        if (running_)
            baseline_incomplete();  // a whole baseline has ended at its last point
        return;
    }
    if (!sample_whole()) {
        sample_incomplete(true);
        return;
    }
    if (running_) {
        set_target_wavelength(state_, s.stop_wavelength);
        panel(1, format_number(state_.target_wavelength, "###0nm"));
        panel(6, "OK");
        scan_complete();
    }
}

bool SpectrumScan::sample_whole() const
{
    const SpectrumState& s = state_.spectrum_state;
    return s.received_points == s.scan_points + 1;
}

// Placed by their count, the points after a gap would sit at the wrong wavelengths and the
// missing ones would read as zeros: such a curve is worse than none. A scan cut by a lost line is
// told by the line's own box: one silence, one box.
void SpectrumScan::sample_incomplete(bool tell)
{
    SpectrumState& s = state_.spectrum_state;
    running_ = false;
    awaiting_end_ = false;
    sample_open_ = false;
    sample_dropped_ = true;
    s.curve_count = before_->curve_count;
    s.curve_state = before_->curve_state;
    s.active_curve = before_->active_curve;
    for (int k = 1; k <= kMaxCurves; ++k) {
        state_.spectra[k] = before_->spectra[k];
        org_[k] = before_->org[k];
    }
    if (state_.main_form)
        state_.main_form->toolbar_enable_end_of_run();
    set_target_wavelength(state_, s.stop_wavelength);
    state_.reply_route = ROUTE_MAIN;
    window_.init();
    window_.zoom_data();
    window_.set_track(true);
    if (state_.forms)
        state_.forms->hide_wait_window();
    // The last number shown was read from a point the scan does not keep.
    panel(2, QString());
    panel(6, "Scan incomplete");
    if (tell)
        prompts().message("The scan was incomplete and was not kept. Please scan again.", "Warning",
                          PromptIcon::Exclamation);
}

void SpectrumScan::baseline_incomplete()
{
    const SpectrumState& s = state_.spectrum_state;
    baseline_points_.clear();
    bool kept = false;
    for (int nm = s.scan_start; nm <= s.scan_stop; ++nm) {
        const int col = nm - kGridFirstNm;
        if (col >= 0 && col < kGridPoints && state_.spectra[0][col] != 0)
            kept = true;
    }
    scan_complete();
    panel(2, QString());
    panel(6, "Scan incomplete");
    prompts().message(kept ? "The baseline scan was incomplete; the stored baseline was kept."
                           : "The baseline scan was incomplete; no baseline was stored.",
                      "System Message", PromptIcon::Information);
}

void SpectrumScan::instrument_silent()
{
    if (sample_open_) {
        sample_incomplete(false);
        return;
    }
    awaiting_end_ = false;
    if (!running_)
        return;
    baseline_points_.clear();
    panel(2, QString());
    scan_complete();
}

void SpectrumScan::scan_complete()
{
    SpectrumState& s = state_.spectrum_state;
    running_ = false;
    s.active_curve = static_cast<int16_t>(s.curve_count - 1);
    if (state_.main_form)
        state_.main_form->toolbar_enable_end_of_run();
    if (s.auto_zoom == 1) {
        window_.zoom_auto();
        window_.zoom_data();
    }
    if (s.auto_peak == 1)
        window_.search_peak();
    if (s.auto_valley == 1)
        window_.search_valley();
    set_target_wavelength(state_, s.stop_wavelength);
    state_.reply_route = ROUTE_MAIN;
    window_.set_track(true);
    // A sample scan's end runs one point before its last: the wait stays until that point is
    // in, so a line that falls silent before it still ends the scan.
    if (state_.forms && !sample_open_)
        state_.forms->hide_wait_window();
}

}  // namespace taviro
