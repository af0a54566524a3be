// Built-in parameters of every measurement function.

#include "defaults.h"

#include "shared_state.h"

namespace taviro {

namespace {

const ReportTexts kReportTexts = {QStringLiteral("My laboratory"), QStringLiteral("Sample"),
                                  QStringLiteral("Operator"), QString()};
const QString kWavelengthText = QStringLiteral("500");
const QString kNoUnit = QStringLiteral("None");

}  // namespace

void set_photometry_defaults(PhotometryState& p)
{
    p.parameter_changed = true;
    p.wavelength_count = 3;
    p.wavelength.fill(0);
    for (int i = 0; i <= 4; ++i)
        p.wavelength[i] = 500.0;
    p.measure_mode = 0;
    p.cycle_number = 1;
    p.unit = kNoUnit;
    p.factor = 1.0f;
    p.reading_count = 0;
    p.run_reading_count = 0;
    p.report_text = kReportTexts;
    p.print_date = 1;
    p.print_page_number = 1;
    p.print_parameter = 1;
    p.print_selected_data = 1;
    p.skip_dialog_once = false;
    p.advanced_equation = 0;
    p.equation_k1 = 1.0;
    p.equation_k2 = 1.0;
    p.equation_wl1 = p.equation_wl2 = p.equation_wl3 = p.equation_wl4 = 1;
    p.equation_op1 = p.equation_op2 = p.equation_op3 = 1;
}

void set_timescan_defaults(TimescanState& t)
{
    t.zero_done = true;
    t.parameter_changed = true;
    t.wavelength_text = kWavelengthText;
    t.measure_mode = 0;
    t.delay_time = 0;
    t.low_value = 0;
    t.time_start = 0;
    t.high_value = 3.0;
    t.span_time = 30.0;
    t.auto_zoom = 0;
    t.overlay_screen = 1;
    t.report_text = kReportTexts;
    t.print_date = 1;
    t.print_page_number = 1;
    t.print_parameter = 1;
    t.print_track_data = 1;
    t.print_peak_data = 1;
    t.print_valley_data = 1;
    t.skip_dialog_once = false;
}

void set_timescan2_defaults(Timescan2State& t)
{
    t.zero_done = true;
    t.parameter_changed = true;
    t.wavelength_text = kWavelengthText;
    t.measure_mode = 0;
    t.delay_time = 0;
    t.low_value = 0;
    t.time_start = 0;
    t.high_value = 3.0;
    t.sampling_interval = 1.0;
    t.stop_time = 60.0;
    t.auto_zoom = 0;
    t.overlay_screen = 1;
    t.report_text = kReportTexts;
    t.print_date = 1;
    t.print_page_number = 1;
    t.print_parameter = 1;
    t.print_track_data = 1;
    t.skip_dialog_once = false;
}

void set_kinetic_defaults(KineticState& k)
{
    k.zero_done = true;
    k.parameter_changed = true;
    k.wavelength_text = kWavelengthText;
    k.unit = kNoUnit;
    k.delay_time = 0;
    k.lag_time = 2;
    k.rate_time = 15;
    k.low_value = 0;
    k.high_value = 3.0;
    k.factor = 1.0;
    k.sampling_number = 5;
    k.auto_zoom = 0;
    k.sampling_start = k.lag_time + k.delay_time - k.rate_time / 6.0;
    k.plot_span = k.rate_time / 3.0 + k.rate_time;
    k.report_text = kReportTexts;
    k.print_date = 1;
    k.print_page_number = 1;
    k.print_parameter = 1;
    k.print_track_data = 1;
    k.print_sampled_data = 1;
    k.print_output_data = 1;
    k.skip_dialog_once = false;
}

void set_quant_defaults(QuantState& q)
{
    q.zero_done = true;
    q.parameter_changed = true;
    q.wavelength_text = kWavelengthText;
    q.standard_count = 1;
    q.fit_type = 1;
    q.low_value = 0;
    q.high_value = 3.0;
    q.conc_axis_min = 0;
    q.conc_axis_max = 1.0;
    q.standard_conc[0] = 1.0;
    q.standard_abs[0] = 1.0;
    q.unit = kNoUnit;
    q.ka = q.kb = q.kc = 1.0;
    q.report_text = kReportTexts;
    q.print_date = 1;
    q.print_page_number = 1;
    q.print_parameter = 1;
    q.print_standard_data = 1;
    q.skip_dialog_once = false;
}

void set_protein_defaults(ProteinState& p)
{
    p.assay_type = 0;
    p.zero_done = true;
    p.parameter_changed = true;
    p.wavelength_text = kWavelengthText;
    p.standard_count = 1;
    p.fit_type = 1;
    p.low_value = 0;
    p.high_value = 3.0;
    p.standard_replicates = 1;
    p.sample_replicates = 1;
    p.delay_time = 0;
    p.conc_axis_min = 0;
    p.conc_axis_max = 1.0;
    p.diff_axis_max = 1.0;
    p.diff_axis_min = -1.0;
    p.standard_conc[0] = 1.0;
    p.standard_abs[0] = 1.0;
    p.unit = kNoUnit;
    p.ka = p.kb = p.kc = 1.0;
    p.report_text = kReportTexts;
    p.print_date = 1;
    p.print_page_number = 1;
    p.print_parameter = 1;
    p.print_standard_data = 1;
    p.skip_dialog_once = false;
}

void set_spectrum_defaults(SpectrumState& s)
{
    s.parameter_changed = true;
    s.start_wavelength = 400.0;
    s.stop_wavelength = 800.0;
    s.display_start = 400;
    s.display_stop = 800;
    s.measure_mode = 0;
    s.low_value = 0;
    s.high_value = 3.0;
    s.scan_speed = 1;
    s.curve_count = 0;
    s.auto_zoom = s.auto_peak = s.auto_valley = 0;
    s.overlay_screen = 1;
    s.report_text = kReportTexts;
    s.print_date = 1;
    s.print_page_number = 1;
    s.print_parameter = 1;
    s.print_track_data = 1;
    s.print_peak_data = 1;
    s.print_valley_data = 1;
    s.print_read_data = 1;
    s.skip_dialog_once = false;
}

void set_default_parameters(SharedState& state)
{
    set_photometry_defaults(state.photometry_state);
    set_timescan_defaults(state.timescan_state);
    set_timescan2_defaults(state.timescan2_state);
    set_kinetic_defaults(state.kinetic_state);
    set_quant_defaults(state.quant_state);
    set_protein_defaults(state.protein_state);
    set_spectrum_defaults(state.spectrum_state);
}

}  // namespace taviro
