// The reply dispatcher: one named handler per reply code.
#include "link/reply_dispatcher.h"

#include "core/codes.h"
#include "core/database_access.h"
#include "core/database_failure.h"
#include "core/forms.h"
#include "core/format.h"
#include "core/function_module.h"
#include "core/link_helpers.h"
#include "core/reading_conversion.h"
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

const RouteReadings* ReplyDispatcher::route_readings() const
{
    const FunctionModule* m = state_.modules ? state_.modules->by_route(state_.reply_route) : nullptr;
    return m ? m->readings : nullptr;
}

const RouteReadings* ReplyDispatcher::function_readings() const
{
    const FunctionModule* m = function_module(state_, state_.current_function);
    return m ? m->readings : nullptr;
}

int32_t ReplyDispatcher::mean() const
{
    return get_now_data(now_readings);
}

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
    on_line_again();
    if (const int threshold = threshold_after_reply(code))
        host_.set_threshold(threshold);
    switch (code) {
    case REPLY_READY: on_ready(); break;
    case REPLY_SCAN_COMPLETE: on_scan_complete(); break;
    case REPLY_CONNECTED: on_connected(); break;
    case REPLY_ERROR_DATA: on_error_data(); break;
    case REPLY_ZERO_POSITION_SEARCH: on_zero_position_search(); break;
    case REPLY_DARK_START:
    case REPLY_BASELINE_START:
    case REPLY_RANGE_BASELINE_START:
    case REPLY_RANGE_SAMPLE_START:
    case REPLY_BANDWIDTH_START: on_step_start(code); break;
    case REPLY_DARK_VALUE: on_dark_value(value); break;
    case REPLY_BASELINE_POINT: on_baseline_point(value); break;
    case REPLY_GOTO_READ:
    case REPLY_GOTO_ZERO:
    case REPLY_ZERO_START:
    case REPLY_SPARE_9: break;  // the threshold only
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

void ReplyDispatcher::garbled()
{
    on_line_again();
    ++unexpected_reply_count;
}

void ReplyDispatcher::recv_after_lost_start(uint8_t start, const QByteArray& byte_data)
{
    const bool waits = begin_step(start);
    recv_message(byte_data);
    if (waits)
        wait_in_step(start);
}

// Any message shows the instrument is there again.
void ReplyDispatcher::on_line_again()
{
    if (state_.main_form && state_.main_form->panel_text(4) == QLatin1String("Off-line"))
        panel(4, "On-line");
}

void ReplyDispatcher::on_ready() { state_.link_ready = true; }

void ReplyDispatcher::on_scan_complete()
{
    // Counted from REPLY_BASELINE_START; a scan whose start was lost is not taken for whole.
    const bool whole = baseline_index == static_cast<int16_t>(baseline_points.size());
    if (SystemSetupProcs* setup = pending_setup_request()) {
        host_.hide_wait_window();
        if (whole) {
            panel(6, "Scanning completed...");
            store_baseline();
        } else {
            keep_baseline();
        }
        setup->enable_function(true);
    } else if (state_.current_function == FUNC_SYSTEM_SETUP) {
        host_.hide_wait_window();  // a scan told as silent: nothing of it is taken
    } else if (state_.current_function == FUNC_STARTUP) {
        host_.hide_wait_window();
        SqlResult unsaved;
        unsaved.ok = true;
        if (whole)
            store_baseline(&unsaved);
        else
            keep_baseline();
        end_of_startup();
        // Told once the start-up's last command is queued: it goes out while the box waits.
        if (!unsaved)
            tell_database_failure(DatabaseTask::StoreBaseline, unsaved);
    } else {
        if (const RouteReadings* readings = function_readings())
            readings->on_scan_complete(*this);
        host_.hide_wait_window();
    }
}

void ReplyDispatcher::store_baseline(SqlResult* untold)
{
    // Every point must have light, or the scan is not taken.
    if (const std::optional<NmSpan> dark =
            span_without_light(state_, baseline_points, kGridFirstNm, kGridFirstNm + kGridPoints - 1)) {
        panel(2, QString());  // the scan's "0.000A" is no reading
        tell_zero_failed(state_, kZeroNoLightStatus);
        warn_full_baseline_without_light(dark->first, dark->last, state_.baseline_missing);
        return;
    }
    for (std::size_t i = 0; i < baseline_points.size(); ++i) {
        state_.spectra[0][i] = baseline_points[i];
        state_.reference_signal[i] = baseline_points[i];
    }
    save_baseline(state_, untold);
}

// A point lost or too many: placed by their count the points would be shifted, so the
// baseline in memory and on file stays as it was.
void ReplyDispatcher::keep_baseline()
{
    panel(2, QString());
    panel(6, "Scan incomplete");
    prompts().message(state_.baseline_missing ? "The baseline scan was incomplete; no baseline was stored."
                                              : "The baseline scan was incomplete; the stored baseline was kept.",
                      "System Message", PromptIcon::Information);
}

void ReplyDispatcher::on_connected()
{
    panel(4, "On-line");
    panel(6, "OK");
    // The start-up's next command is queued first: it goes out while a box saying the port could
    // not be remembered waits.
    if (state_.current_function == FUNC_STARTUP)
        host_.send_message(CMD_SEARCH_ZERO_POSITION);
    save_comport(state_);
}

void ReplyDispatcher::on_error_data()
{
    panel(6, "OK");
    if (state_.current_function == FUNC_STARTUP)
        host_.send_message(CMD_READ_DARK);
}

void ReplyDispatcher::on_zero_position_search() { panel(6, "Zero searching..."); }

void ReplyDispatcher::on_dark_value(int32_t value)
{
    if (dark_index < 0 || dark_index >= 4)
        return;  // a fifth value has no place
    state_.dark_by_gain[dark_index] = value;
    ++dark_index;
    if (dark_index != 4)
        return;
    if (const RouteReadings* readings = route_readings())
        readings->on_dark_done(*this);
    if (state_.current_function == FUNC_STARTUP || pending_setup_request())
        host_.send_message(CMD_READ_GAIN);
}

bool ReplyDispatcher::begin_step(uint8_t start)
{
    switch (start) {
    case REPLY_DARK_START:
        dark_index = 0;
        return false;
    case REPLY_BASELINE_START:
        host_.arm_wait_window();
        panel(6, "Baseline scanning...");
        baseline_index = 0;
        panel(2, "0.000A");
        return true;
    case REPLY_RANGE_BASELINE_START: {
        host_.arm_wait_window();
        dark_index = 0;
        const double index = table_index(state_.scan_start_wavelength);
        baseline_index = static_cast<int16_t>(std::fabs(index) < 32768 ? index : 0);
        panel(2, "0.000A");
        return true;
    }
    case REPLY_RANGE_SAMPLE_START:
    case REPLY_BANDWIDTH_START:
        host_.arm_wait_window();
        return true;
    default:
        return false;
    }
}

void ReplyDispatcher::wait_in_step(uint8_t start)
{
    if (start == REPLY_BASELINE_START || start == REPLY_BANDWIDTH_START)
        host_.pump_events();
    host_.show_wait_window();
}

void ReplyDispatcher::on_step_start(uint8_t start)
{
    if (begin_step(start))
        wait_in_step(start);
}

void ReplyDispatcher::on_baseline_point(int32_t value)
{
    const RouteReadings* readings = route_readings();
    if (readings && readings->on_baseline_point(*this, value)) {
        baseline_index = bump(baseline_index);
        return;
    }
    // Counted past 1110 nm too, so a scan with too many points is not taken for whole.
    if (baseline_index >= 0 && baseline_index <= 790) {
        baseline_points[baseline_index] = value;
        const int nm = baseline_index + 320;
        if (nm >= 330 && nm <= 1100)
            panel(1, QString::number(nm) + "nm");
    }
    baseline_index = bump(baseline_index);
}

void ReplyDispatcher::on_sample_point(int32_t value)
{
    if (const RouteReadings* readings = function_readings())
        readings->on_sample_point(*this, value);
}

void ReplyDispatcher::on_bandwidth_point(int32_t value)
{
    if (const RouteReadings* readings = function_readings())
        readings->on_bandwidth_point(*this, value);
}

void ReplyDispatcher::on_wavelength(int32_t nm)
{
    // The drive is still on its way to where it will zero.
    if (state_.pending_zero.pending && state_.pending_zero.written)
        state_.pending_zero.quiet_beats = 0;
    const RouteReadings* readings = route_readings();
    if (nm <= 1100 || (readings && readings->shows_every_wavelength()))
        panel(1, format_number(nm, "###0nm"));
}

void ReplyDispatcher::on_measure_start()
{
    reading_index = 0;
    // A failure told in panel 6 stays: a command the operator gave would have ended it, so this
    // is the live reading starting again, whose progress text would hide it.
    if (state_.failure_told)
        return;
    if (const RouteReadings* readings = function_readings())
        readings->on_measure_start(*this);
}

void ReplyDispatcher::on_gain_table(const QByteArray& byte_data)
{
    for (int band = 0; band <= 4; ++band) {
        const int32_t gain = bytes_to_long(band + 1, 1, byte_data);
        if (gain < 0 || gain > 3) {
            // The bands before it stay set; the start-up stops here, and System setup's baseline
            // ends with the same warning and its buttons back.
            if (state_.current_function == FUNC_STARTUP) {
                stop_startup("Reading the gain table failed, please check the instrument, then execute ");
            } else if (SystemSetupProcs* setup = pending_setup_request()) {
                panel(6, "Read gain failed");
                prompts().message("Reading the gain table failed, please check the instrument, "
                                  "then repeat this procedure again.",
                                  "Warning", PromptIcon::Critical);
                setup->enable_function(true);
            }
            return;
        }
        state_.band_dark[band] = state_.dark_by_gain[gain];
    }
    panel(6, "Read gain OK");
    if (state_.current_function == FUNC_STARTUP) {
        if (host_.scan_baseline_at_start())
            host_.send_message(CMD_SCAN_BASELINE);
        else
            end_of_startup();
    }
    if (pending_setup_request())
        host_.send_message(CMD_SCAN_BASELINE);
}

void ReplyDispatcher::on_zero_dark(const QByteArray& byte_data)
{
    reading_index = 0;
    PendingZero& zero = state_.pending_zero;
    // A reply to a zero that ended, or to a command not yet written, arms and stores nothing.
    if (!zero.pending || !zero.written)
        return;
    // Kept with the zero: the dark goes into its band with the reference, or not at all.
    zero.dark = bytes_to_long(1, 3, byte_data);
    zero.quiet_beats = 0;
    zero.reply_came = true;
    panel(6, "OK");
}

void ReplyDispatcher::on_zero_position_found()
{
    panel(6, "Zero found...");
    if (SystemSetupProcs* setup = pending_setup_request()) {
        state_.zero_search_failed = false;
        setup->enable_function(true);
    }
    if (state_.current_function == FUNC_STARTUP)
        host_.send_message(CMD_READ_ERROR_DATA);
}

void ReplyDispatcher::on_zero_position_failed()
{
    panel(6, "Zero searching failed!");
    if (SystemSetupProcs* setup = pending_setup_request()) {
        state_.zero_search_failed = true;
        prompts().message("Zero searching failed, please check light source or sample compartment, "
                          "then repeat this procedure again.",
                          "Warning", PromptIcon::Critical);
        setup->enable_ZeroSearch();
    }
    if (state_.current_function == FUNC_STARTUP)
        stop_startup("Zero searching failed, please check light source or sample compartment, then execute ");
}

// Menus, toolbar and status bar stay off and nothing more is sent; the warning says why. An open
// window's results can still be kept.
void ReplyDispatcher::stop_startup(const QString& warning)
{
    state_.startup_stopped = true;
    host_.startup_stopped();
    prompts().message(warning + state_.software_name + " again.", "Warning", PromptIcon::Critical);
    if (state_.main_form)
        state_.main_form->startup_ended(StartupEnd::Stopped);
}

SystemSetupProcs* ReplyDispatcher::pending_setup_request() const
{
    if (state_.current_function != FUNC_SYSTEM_SETUP || !state_.forms)
        return nullptr;
    SystemSetupProcs* setup = state_.forms->system_setup();
    return setup && setup->request_pending() ? setup : nullptr;
}

void ReplyDispatcher::end_of_startup()
{
    if (state_.main_form) {
        state_.main_form->enable_menus();
        state_.main_form->set_status_bar_enabled(true);
    }
    state_.current_function = FUNC_IDLE;
    set_target_wavelength(state_, state_.default_wavelength);
    panel(6, "Running to preset position...");
    host_.send_message(CMD_GOTO_READ);
    if (state_.main_form)
        state_.main_form->startup_ended(StartupEnd::OnLine);
}

void ReplyDispatcher::on_reading(int32_t value)
{
    if (reading_index >= 0 && reading_index <= 9)
        now_readings[reading_index] = value;
    if (reading_index < INT32_MAX)
        ++reading_index;

    if (state_.pending_zero.pending) {
        zero_reading();
    } else if (state_.reply_route == ROUTE_MAIN) {
        reading_main();
    } else if (state_.reply_route == ROUTE_SYSTEM) {
        reading_system();
    } else if (const RouteReadings* readings = route_readings()) {
        readings->on_reading(*this, value);
    }
    if (reading_index >= 10)
        reading_index = 0;
}

// A mean that cannot be converted (a reference without light here) shows no number, and panel 6
// says why instead of a progress text that would never end.
void ReplyDispatcher::reading_main()
{
    if (reading_index < 10)
        return;
    if (lambda_show_data(state_, get_now_data(now_readings))) {
        main_status_step();
        return;
    }
    if (!state_.failure_told)
        panel(6, QString::fromLatin1(kNoReferenceLightStatus));
}

void ReplyDispatcher::main_status_step()
{
    if (state_.failure_told)
        return;
    const QString status = state_.main_form ? state_.main_form->panel_text(6) : QString();
    panel(6, status.size() >= 6 ? QStringLiteral("OK") : status + ".");
}

// ---- the zero rule ---------------------------------------------------------------------------

void ReplyDispatcher::command_queued(int16_t command, int16_t zero_owner)
{
    if (command == CMD_READY_QUERY)
        return;
    // The operator's next step: a failure is no longer what panel 6 tells.
    state_.failure_told = false;
    // The command's sender sets the toolbar for what it starts: only the main window is told.
    // A zero at the current wavelength (CMD_ZERO) carries none, so it takes no reference.
    if (command != CMD_GOTO_ZERO) {
        end_zero(false);
        return;
    }
    if (state_.pending_zero.pending)
        end_zero(false);
    PendingZero zero;
    zero.pending = true;
    zero.nm = state_.target_wavelength_nm;
    zero.owner = zero_owner;
    state_.pending_zero = zero;
}

void ReplyDispatcher::command_written(int16_t command)
{
    PendingZero& zero = state_.pending_zero;
    if (zero.pending && command == CMD_GOTO_ZERO) {
        zero.written = true;
        zero.quiet_beats = 0;
    }
}

void ReplyDispatcher::end_zero(bool give_back)
{
    if (!state_.pending_zero.pending)
        return;
    const int16_t owner = state_.pending_zero.owner;
    clear_zero();
    // The "0.000A" the Zero showed is no reading: the next one that converts shows.
    panel(2, QString());
    give_back_after_zero(give_back ? owner : int16_t(0));
}

void ReplyDispatcher::clear_zero()
{
    state_.pending_zero = {};
    reading_index = 0;
}

void ReplyDispatcher::zero_not_confirmed()
{
    if (!state_.pending_zero.pending)
        return;
    const int16_t owner = state_.pending_zero.owner;
    // Over before the box: readings under it start a group of their own and store nothing.
    clear_zero();
    if (owner != 0)
        state_.reply_route = ROUTE_MAIN;
    panel(2, QString());
    tell_zero_failed(state_, kZeroNotConfirmedStatus);
    warn_zero_not_confirmed();
    give_back_after_zero(owner);
}

void ReplyDispatcher::count_zero_beats(int beats, bool line_heard, int most)
{
    PendingZero& zero = state_.pending_zero;
    if (!zero.pending || !zero.written)
        return;
    zero.quiet_beats += beats;
    // A line that fell silent is the silence watch's to tell.
    if (line_heard && zero.quiet_beats >= most)
        zero_not_confirmed();
}

void ReplyDispatcher::zero_reading()
{
    PendingZero& zero = state_.pending_zero;
    // Readings from before the instrument zeroed count toward nothing. The zero reply comes
    // before the readings of a zero command, so more of them than the line may still hold from
    // before it went out show that the reply was lost (or came garbled).
    if (!zero.reply_came) {
        reading_index = 0;
        if (zero.written && ++zero.readings_unconfirmed > kReadingsOnTheLine)
            zero_not_confirmed();
        return;
    }
    zero.quiet_beats = 0;
    if (reading_index >= 10)
        store_zero(get_now_data(now_readings));
}

void ReplyDispatcher::store_zero(int32_t mean)
{
    const PendingZero zero = state_.pending_zero;
    const double index = table_index(zero.nm);
    // The target moved away from where the zero was taken, or has no place in the table.
    if (state_.target_wavelength_nm != zero.nm || !in_table(index)) {
        end_zero();
        return;
    }
    // The reference and the dark of the wavelength where the instrument zeroed (the target).
    state_.reference_signal[static_cast<int>(index)] = mean;
    store_band_dark(state_, zero.dark);
    // Over before any box: readings under it start a group of their own and store nothing.
    clear_zero();
    if (zero.owner != 0)
        state_.reply_route = ROUTE_MAIN;
    if (!reference_has_light(mean, light_check_dark(state_, zero.nm))) {
        panel(2, QString());
        tell_zero_failed(state_, kZeroNoLightStatus);
        warn_zero_without_light();
    } else if (lambda_show_data(state_, mean)) {
        main_status_step();
    }
    give_back_after_zero(zero.owner);
}

// The function's toolbar comes back in the state its show_zero gives; the Lambda window's buttons
// through the main window.
void ReplyDispatcher::give_back_after_zero(int16_t owner)
{
    if (owner != 0 && owner == state_.current_function) {
        if (ResultWindow* w = window(owner, false))
            w->show_zero();
    }
    if (state_.main_form)
        state_.main_form->zero_ended();
}

void ReplyDispatcher::reading_system()
{
    if (!state_.link_ready || reading_index < 10)
        return;
    state_.reply_route = ROUTE_MAIN;
    if (SystemSetupProcs* setup = state_.forms ? state_.forms->system_setup() : nullptr)
        setup->check_light_level(get_now_data(now_readings));
}

}  // namespace taviro
