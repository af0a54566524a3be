// The reply dispatcher: one named handler per reply code.
#include "link/reply_dispatcher.h"

#include "core/codes.h"
#include "core/forms.h"
#include "core/format.h"
#include "core/link_helpers.h"
#include "core/main_form.h"
#include "core/settings_store.h"
#include "core/shared_state.h"
#include "link/protocol.h"
#include "platform/prompts.h"

#include <cmath>

namespace taviro {
namespace {

// Index of a wavelength in the 1 nm tables (nm minus 320, rounded halves to even).
double table_index(double nm) { return std::nearbyint(nm - 320); }

bool in_table(double index) { return index >= 0 && index <= 790; }

int16_t bump(int16_t n) { return n < INT16_MAX ? static_cast<int16_t>(n + 1) : n; }

}  // namespace

ReplyDispatcher::ReplyDispatcher(SharedState& state, LinkHost& host) : state_(state), host_(host) {}

void ReplyDispatcher::panel(int index, const QString& text)
{
    if (state_.main_form)
        state_.main_form->set_panel_text(index, text);
}

ResultWindow* ReplyDispatcher::window(int16_t function_code, bool reset_route_when_gone)
{
    ResultWindow* w = state_.forms ? state_.forms->result_window(function_code, false) : nullptr;
    if (!w && reset_route_when_gone)
        state_.reply_route = ROUTE_MAIN;
    return w;
}

void ReplyDispatcher::recv_message(const QByteArray& byte_data)
{
    if (byte_data.isEmpty())
        return;
    const auto code = static_cast<uint8_t>(byte_data[0]);
    const int32_t value = bytes_to_long(1, 3, byte_data);
    switch (code) {
    case REPLY_READY: on_ready(); break;
    case REPLY_SCAN_COMPLETE: on_scan_complete(); break;
    case REPLY_CONNECTED: on_connected(); break;
    case REPLY_ERROR_DATA: on_error_data(); break;
    case REPLY_ZERO_POSITION_SEARCH: on_zero_position_search(); break;
    case REPLY_DARK_START: on_dark_start(); break;
    case REPLY_DARK_VALUE: on_dark_value(value); break;
    case REPLY_BASELINE_START: on_baseline_start(); break;
    case REPLY_BASELINE_POINT: on_baseline_point(value); break;
    case REPLY_GOTO_READ:
    case REPLY_GOTO_ZERO:
    case REPLY_ZERO_START:
    case REPLY_SPARE_9: on_goto_ack(); break;
    case REPLY_RANGE_BASELINE_START: on_range_baseline_start(); break;
    case REPLY_RANGE_SAMPLE_START: on_range_sample_start(); break;
    case REPLY_BANDWIDTH_START: on_bandwidth_start(); break;
    case REPLY_SAMPLE_POINT: on_sample_point(value); break;
    case REPLY_BANDWIDTH_POINT: on_bandwidth_point(value); break;
    case REPLY_WAVELENGTH: on_wavelength(bytes_to_long(1, 2, byte_data)); break;
    case REPLY_MEASURE_START: on_measure_start(); break;
    case REPLY_GAIN_TABLE: on_gain_table(byte_data); break;
    case REPLY_ZERO_DARK: on_zero_dark(byte_data); break;
    case REPLY_READING: on_reading(value); break;
    case REPLY_ZERO_POSITION_FOUND: on_zero_position_found(); break;
    case REPLY_ZERO_POSITION_FAILED: on_zero_position_failed(); break;
    default: ++unexpected_reply_count; break;
    }
}

void ReplyDispatcher::on_ready() { state_.link_ready = true; }

void ReplyDispatcher::on_scan_complete()
{
    if (state_.current_function == FUNC_SYSTEM_SETUP) {
        panel(6, "Scanning completed...");
        save_baseline(state_);
        if (SystemSetupProcs* setup = state_.forms ? state_.forms->system_setup() : nullptr)
            setup->enable_function(true);
    } else if (state_.current_function == FUNC_STARTUP) {
        save_baseline(state_);
        end_of_startup();
    }
    host_.hide_wait_window();
}

void ReplyDispatcher::on_connected()
{
    panel(4, "On-line");
    panel(6, "OK");
    save_comport(state_);
    if (state_.current_function == FUNC_STARTUP)
        host_.send_message(CMD_SEARCH_ZERO_POSITION);
}

void ReplyDispatcher::on_error_data()
{
    panel(6, "OK");
    if (state_.current_function == FUNC_STARTUP)
        host_.send_message(CMD_READ_DARK);
}

void ReplyDispatcher::on_zero_position_search() { panel(6, "Zero searching..."); }

void ReplyDispatcher::on_dark_start()
{
    host_.set_threshold(6);
    dark_index = 0;
}

void ReplyDispatcher::on_dark_value(int32_t value)
{
    if (dark_index < 0 || dark_index >= 4)
        return;  // a fifth value has no place
    state_.dark_by_gain[dark_index] = value;
    ++dark_index;
    if (dark_index != 4)
        return;
    if (state_.photometry_state.zeroing && state_.reply_route == ROUTE_PHOTOMETRY) {
        if (ResultWindow* w = window(FUNC_PHOTOMETRY))
            w->read();
    }
    if (state_.current_function == FUNC_STARTUP)
        host_.send_message(CMD_READ_GAIN);
    if (state_.current_function == FUNC_SYSTEM_SETUP)
        host_.send_message(CMD_READ_GAIN);
}

void ReplyDispatcher::on_baseline_start()
{
    host_.arm_wait_window();
    panel(6, "Baseline scanning...");
    baseline_index = 0;
    panel(2, "0.000A");
    host_.set_threshold(6);
    host_.pump_events();
    host_.show_wait_window();
}

void ReplyDispatcher::on_baseline_point(int32_t value)
{
    if (state_.reply_route == ROUTE_SPECTRUM) {
        if (ResultWindow* w = window(FUNC_SPECTRUM, false))
            w->show_base_line(value);
        baseline_index = bump(baseline_index);
        return;
    }
    if (baseline_index < 0 || baseline_index > 790)
        return;  // past 1110 nm: nowhere to store it
    state_.spectra[0][baseline_index] = value;
    state_.reference_signal[baseline_index] = value;
    const int nm = baseline_index + 320;
    if (nm >= 330 && nm <= 1100)
        panel(1, QString::number(nm) + "nm");
    ++baseline_index;
}

void ReplyDispatcher::on_goto_ack() { host_.set_threshold(6); }

void ReplyDispatcher::on_range_baseline_start()
{
    host_.arm_wait_window();
    dark_index = 0;
    const double index = table_index(state_.scan_start_wavelength);
    baseline_index = static_cast<int16_t>(std::fabs(index) < 32768 ? index : 0);
    panel(2, "0.000A");
    host_.set_threshold(6);
    host_.show_wait_window();
}

void ReplyDispatcher::on_range_sample_start()
{
    host_.arm_wait_window();
    const double index = table_index(state_.spectrum_state.scan_start);
    scan_index = static_cast<int16_t>(std::fabs(index) < 32768 ? index : 0);
    host_.set_threshold(6);
    host_.show_wait_window();
}

void ReplyDispatcher::on_bandwidth_start()
{
    host_.arm_wait_window();
    bandwidth_index = 0;
    host_.set_threshold(6);
    host_.pump_events();
    host_.show_wait_window();
}

void ReplyDispatcher::on_sample_point(int32_t value)
{
    if (ResultWindow* w = window(FUNC_SPECTRUM, false))
        w->show_data(value);
    scan_index = bump(scan_index);
}

void ReplyDispatcher::on_bandwidth_point(int32_t value)
{
    if (ResultWindow* w = window(FUNC_VERIFY, false))
        w->show_data(value);
    bandwidth_index = bump(bandwidth_index);
}

void ReplyDispatcher::on_wavelength(int32_t nm)
{
    if (state_.reply_route == ROUTE_SPECTRUM || nm <= 1100)
        panel(1, format_number(nm, "###0nm"));
}

void ReplyDispatcher::on_measure_start()
{
    reading_index = 0;
    if (state_.current_function == FUNC_PHOTOMETRY)
        panel(6, "Reading...");
    if (state_.current_function == FUNC_SPECTRUM && state_.reply_route != ROUTE_MAIN)
        panel(6, state_.spectrum_state.sample_scan ? "Sample scanning..." : "Baseline scanning...");
}

void ReplyDispatcher::on_gain_table(const QByteArray& byte_data)
{
    for (int band = 0; band <= 4; ++band) {
        const int32_t gain = bytes_to_long(band + 1, 1, byte_data);
        if (gain < 0 || gain > 3)
            return;  // the bands before it stay set; the sequence stops here
        state_.band_dark[band] = state_.dark_by_gain[gain];
    }
    panel(6, "Read gain OK");
    if (state_.current_function == FUNC_STARTUP) {
        if (host_.scan_baseline_at_start())
            host_.send_message(CMD_SCAN_BASELINE);
        else
            end_of_startup();
    }
    if (state_.current_function == FUNC_SYSTEM_SETUP)
        host_.send_message(CMD_SCAN_BASELINE);
}

void ReplyDispatcher::on_zero_dark(const QByteArray& byte_data)
{
    reading_index = 0;
    store_band_dark(state_, byte_data);
    state_.lambda_window_zeroing = true;
    panel(6, "OK");
}

void ReplyDispatcher::on_zero_position_found()
{
    panel(6, "Zero found...");
    if (state_.current_function == FUNC_SYSTEM_SETUP) {
        state_.zero_search_failed = false;
        if (SystemSetupProcs* setup = state_.forms ? state_.forms->system_setup() : nullptr)
            setup->enable_function(true);
    }
    if (state_.current_function == FUNC_STARTUP)
        host_.send_message(CMD_READ_ERROR_DATA);
}

void ReplyDispatcher::on_zero_position_failed()
{
    panel(6, "Zero searching failed!");
    if (state_.current_function == FUNC_SYSTEM_SETUP) {
        state_.zero_search_failed = true;
        prompts().message("Zero searching failed, please check light source or sample compartment, "
                          "then repeat this procedure again.",
                          "Warning", PromptIcon::Critical);
        if (SystemSetupProcs* setup = state_.forms ? state_.forms->system_setup() : nullptr)
            setup->enable_ZeroSearch();
    }
    if (state_.current_function == FUNC_STARTUP) {
        host_.startup_stopped();
        prompts().message("Zero searching failed, please check light source or sample compartment, "
                          "then execute " + state_.software_name + " again.",
                          "Warning", PromptIcon::Critical);
    }
}

void ReplyDispatcher::end_of_startup()
{
    if (state_.main_form) {
        state_.main_form->enable_menus();
        state_.main_form->set_status_bar_enabled(true);
    }
    state_.current_function = FUNC_IDLE;
    state_.target_wavelength = state_.default_wavelength;
    state_.target_wavelength_nm = static_cast<int16_t>(round_to_long(state_.default_wavelength));
    panel(6, "Running to preset position...");
    host_.send_message(CMD_GOTO_READ);
}

void ReplyDispatcher::on_reading(int32_t value)
{
    if (reading_index >= 0 && reading_index <= 9)
        now_readings[reading_index] = value;
    if (reading_index < INT32_MAX)
        ++reading_index;

    switch (state_.reply_route) {
    case ROUTE_MAIN:
        if (!reading_main())
            return;
        break;
    case ROUTE_PHOTOMETRY:
        reading_photometry();
        break;
    case ROUTE_TIMESCAN:
        if (state_.link_ready)
            timed_timescan(value);
        break;
    case ROUTE_KINETIC:
        if (state_.link_ready)
            timed_kinetic(value);
        break;
    case ROUTE_PROTEIN:
        reading_protein_or_quant(FUNC_PROTEIN, state_.protein_state.zero_done);
        break;
    case ROUTE_QUANT:
        reading_protein_or_quant(FUNC_QUANTITATIVE, state_.quant_state.zero_done);
        break;
    case ROUTE_TIMESCAN2:
        if (state_.link_ready)
            timed_timescan2(value);
        break;
    case ROUTE_SYSTEM:
        reading_system();
        break;
    default:  // ROUTE_SPECTRUM and no route: the reading only counts
        break;
    }
    if (reading_index >= 10)
        reading_index = 0;
}

// False when the reading's handling ends early (no place for the reference, no light).
bool ReplyDispatcher::reading_main()
{
    if (reading_index < 10)
        return true;
    const int32_t mean = get_now_data(now_readings);
    if (state_.lambda_window_zeroing) {
        const double index = table_index(state_.target_wavelength);
        if (!in_table(index))
            return false;
        state_.reference_signal[static_cast<int>(index)] = mean;
        if (!lambda_show_data(state_, mean))
            return false;
        state_.lambda_window_zeroing = false;
    } else if (!lambda_show_data(state_, mean)) {
        return false;
    }
    const QString status = state_.main_form ? state_.main_form->panel_text(6) : QString();
    panel(6, status.size() >= 6 ? QStringLiteral("OK") : status + ".");
    return true;
}

void ReplyDispatcher::reading_photometry()
{
    if (!state_.link_ready || reading_index < 10)
        return;
    if (ResultWindow* w = window(FUNC_PHOTOMETRY))
        w->show_data(get_now_data(now_readings));
}

void ReplyDispatcher::reading_protein_or_quant(int16_t function_code, bool zero_done)
{
    if (!state_.link_ready)
        return;
    if (!zero_done) {
        if (ResultWindow* w = window(function_code))
            w->show_zero();
        reading_index = 0;
    } else if (reading_index >= 10) {
        if (ResultWindow* w = window(function_code))
            w->show_data(get_now_data(now_readings));
    }
}

void ReplyDispatcher::reading_system()
{
    if (!state_.link_ready || reading_index < 10)
        return;
    state_.reply_route = ROUTE_MAIN;
    if (SystemSetupProcs* setup = state_.forms ? state_.forms->system_setup() : nullptr)
        setup->check_light_level(get_now_data(now_readings));
}

bool ReplyDispatcher::timed_tick(int16_t function_code, int32_t& tick_count, bool zero_done, double& t)
{
    ++tick_count;
    if (!zero_done) {
        if (ResultWindow* w = window(function_code))
            w->show_zero();
        reading_index = 0;
        return false;
    }
    t = tick_count * READING_PERIOD_S;
    return true;
}

bool ReplyDispatcher::timed_point(int16_t function_code, double t, double delay, double spacing,
                                  int16_t point_index, int32_t value)
{
    if (t >= delay) {
        panel(6, "Reading...");
        if (spacing * point_index + delay <= t) {
            if (ResultWindow* w = window(function_code))
                w->show_data(value);
        }
        return true;
    }
    panel(1, "- " + format_number(delay - t, "###0.0sec"));
    return false;
}

void ReplyDispatcher::timed_timescan(int32_t value)
{
    auto& run = state_.timescan_state;
    double t = 0;
    if (timed_tick(FUNC_TIMESCAN, run.tick_count, run.zero_done, t))
        timed_point(FUNC_TIMESCAN, t, run.delay_time, run.span_time / 280, run.point_index, value);
}

void ReplyDispatcher::timed_timescan2(int32_t value)
{
    auto& run = state_.timescan2_state;
    double t = 0;
    if (!timed_tick(FUNC_TIMESCAN2, run.tick_count, run.zero_done, t))
        return;
    if (timed_point(FUNC_TIMESCAN2, t, run.delay_time, run.sampling_interval, run.point_index, value)
        && run.stop_time + run.delay_time <= t) {
        if (ResultWindow* w = window(FUNC_TIMESCAN2))
            w->stop_now();
    }
}

void ReplyDispatcher::timed_kinetic(int32_t value)
{
    auto& run = state_.kinetic_state;
    double t = 0;
    if (!timed_tick(FUNC_KINETIC, run.tick_count, run.zero_done, t))
        return;
    if (t >= run.sampling_start) {
        panel(6, "reading...");
        const double spacing = (run.rate_time / 3.0 + run.rate_time) / 280.0;
        if (spacing * run.point_index + run.sampling_start <= t) {
            if (ResultWindow* w = window(FUNC_KINETIC))
                w->show_data(value);
        }
    } else {
        panel(6, t - run.delay_time >= 0 ? "lag time..." : "delay...");
        panel(1, format_number(t - run.delay_time, "###0.0sec"));
    }
}

}  // namespace taviro
