// The main window's live reading: mean of ten, conversion to T and A, panel 2 text.
#include "link/main_reading.h"

#include "core/codes.h"
#include "core/format.h"
#include "core/link_helpers.h"
#include "core/main_form.h"
#include "core/reading_conversion.h"
#include "core/shared_state.h"
#include "link/protocol.h"
#include "platform/prompts.h"

#include <cmath>

namespace taviro {

// Averages ten raw readings, converts a reading to signal, transmittance, absorbance and percent
// T, shows it in panel 2, and holds the message boxes for light and zero failures. Results travel
// through the shared state: show_now_abs stores them, now_reading_text formats what is stored, and
// lambda_show_data runs the two in that order. A refused conversion leaves older numbers in the
// state, so callers must go by the returned bool before showing them.
int32_t get_now_data(const NowReadings& now_readings)
{
    int64_t sum = 0;
    // The running total is rounded after each addition, not the reading by itself, so a half goes
    // to the even total: 100 plus 0.5 stays 100, while 101 plus 0.5 becomes 102.
    for (int i = 0; i <= 9; ++i)
        sum = static_cast<int64_t>(std::nearbyint(static_cast<double>(sum) + now_readings[i]));
    return static_cast<int32_t>(sum / 10);  // integer division cuts toward zero
}

bool show_now_abs(SharedState& state, int32_t SampleData)
{
    const ReadingConversion c = convert_at_target(state, SampleData, state.last_transmittance, kReadLimits);
    // Stored before the check, so last_signal follows even a refused reading, while the values
    // below keep those of the last converted one.
    state.last_signal = c.whole_signal();
    if (!c.converted)
        return false;
    state.last_transmittance = c.transmittance;
    state.last_absorbance = c.absorbance;
    state.last_percent_t = c.percent_t;
    return true;
}

void warn_no_reference_light()
{
    prompts().message(QStringLiteral("The reference at this wavelength was taken without light; the reading was "
                                     "not recorded.\r\nPlease check the light source, put the blank in and "
                                     "press Zero again."),
                      QStringLiteral("Warning"), PromptIcon::Critical);
}

namespace {

void warn(const QString& text) { prompts().message(text, QStringLiteral("Warning"), PromptIcon::Critical); }

QString nm_range(int first_nm, int last_nm)
{
    return first_nm == last_nm ? QStringLiteral("at %1nm").arg(first_nm)
                               : QStringLiteral("from %1nm to %2nm").arg(first_nm).arg(last_nm);
}

}  // namespace

void tell_zero_failed(SharedState& state, const char* status)
{
    // Set even without a main window, so the failure counts as told whether or not a panel could
    // show it.
    state.failure_told = true;
    if (state.main_form)
        state.main_form->set_panel_text(6, QString::fromLatin1(status));
}

void warn_zero_without_light()
{
    warn(QStringLiteral("Zero failed: there was no light at this wavelength.\r\nPlease check the light source, "
                        "put the blank in and press Zero again."));
}

void warn_zero_not_confirmed()
{
    warn(QStringLiteral("Zero failed: the instrument did not confirm the Zero; the reference was not changed.\r\n"
                        "Please press Zero again."));
}

void warn_baseline_without_light(int first_nm, int last_nm)
{
    warn(QStringLiteral("Zero failed: the baseline was scanned without light %1; a scan that reaches there is "
                        "refused.\r\nPlease check the light source, put the blank in and press Zero again.")
             .arg(nm_range(first_nm, last_nm)));
}

void warn_full_baseline_without_light(int first_nm, int last_nm, bool none_stored)
{
    warn(QStringLiteral("The baseline was scanned without light %1; %2\r\nPlease check the light source and "
                        "scan the baseline again.")
             .arg(nm_range(first_nm, last_nm),
                  none_stored ? QStringLiteral("no baseline was stored.")
                              : QStringLiteral("it was not saved and the stored baseline was kept.")));
}

QString now_reading_text(const SharedState& state)
{
    const bool four = state.lambda_window_digits;
    switch (state.lambda_window_measure_mode) {
    case 0:
        return format_number(state.last_absorbance, four ? "#0.0000" : "#0.000") + "A";
    case 1: {
        // The unrounded percentage picks the pattern: 45 gives 45.0%T, 4.5 gives 4.50%T and 0.45
        // gives 0.450%T. With lambda_window_digits set, each gets one decimal more.
        const double t = state.last_percent_t;
        const char* pattern;
        if (t < 1)
            pattern = four ? "#0.0000" : "#0.000";
        else if (t < 10)
            pattern = four ? "#0.000" : "#0.00";
        else
            pattern = four ? "#0.00" : "#0.0";
        return format_number(t, pattern) + "%T";
    }
    case 2: {
        // The absorbance is cut to the shown decimals before the factor multiplies it.
        const double shown = val(format_number(state.last_absorbance, four ? "0.0000" : "0.000"));
        // With absorbance 0.5004, three decimals and a factor of 2000 this gives 1000.000C; the
        // uncut absorbance would give 1000.800C.
        return format_number(state.lambda_window_factor * shown, four ? "#0.0000" : "#0.000") + "C";
    }
    default:
        return {};
    }
}

bool lambda_show_data(SharedState& state, int32_t SampleData)
{
    // No reference with light here: no number is shown, rather than the last one.
    if (!show_now_abs(state, SampleData)) {
        if (state.main_form)
            state.main_form->set_panel_text(2, QString());
        return false;
    }
    const QString text = now_reading_text(state);
    // An empty text means an unknown mode: the panel keeps its old text, yet the result is true
    // because the reading was converted and stored.
    if (!text.isEmpty() && state.main_form)
        state.main_form->set_panel_text(2, text);
    return true;
}

void read_again_for_status_bar(SharedState& state)
{
    if (!instrument_in_reach(state) || !state.main_form)
        return;
    // The route is set before the command is handed over, so it is in place when the reply comes.
    state.reply_route = ROUTE_MAIN;
    state.main_form->send_message(CMD_GOTO_READ);
}

}  // namespace taviro
