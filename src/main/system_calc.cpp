// System setup without widgets: default wavelength limits and the light-level check.
#include "system_calc.h"

#include "core/codes.h"
#include "core/format.h"
#include "core/link_helpers.h"
#include "core/shared_state.h"
#include "link/main_reading.h"

#include <algorithm>

namespace taviro {

double limit_default_wavelength(double nm)
{
    return std::clamp(nm, kDefaultWavelengthMin, kDefaultWavelengthMax);
}

QString normalised_wavelength_text(const QString& typed)
{
    // The limit is applied before the rounding to a whole number, so "329.7" is first raised to
    // 330.
    return format_number(limit_default_wavelength(val(typed)), "0");
}

double light_level_volts(int32_t sample_data, int32_t band_dark)
{
    // The subtraction is done in 64 bits because the difference of two int32_t values can overflow
    // 32 bits. A reading below the dark signal gives negative volts, which fail light_level_ok.
    const int64_t counts = int64_t(sample_data) - band_dark;
    return double(counts) * 4.8 / 16777215;
}

bool light_level_ok(double volts)
{
    // The comparison is strict. At 4.8 V for 16777215 counts, a difference of 349525 counts lies
    // just under 0.1 V and fails, while 349526 passes.
    return volts > 0.1;
}

QString light_level_message(int32_t sample_data, int32_t band_dark)
{
    return light_level_ok(light_level_volts(sample_data, band_dark)) ? QStringLiteral("Light intensity level OK.")
                                                                      : QStringLiteral("Light intensity level too low.");
}

void run_to_previous_position(SharedState& state, double wavelength)
{
    state.current_function = FUNC_IDLE;
    // With the instrument out of reach nothing runs, and no text says it does.
    if (state.main_form && instrument_in_reach(state))
        state.main_form->set_panel_text(6, QStringLiteral("Running to previous position..."));
    set_target_wavelength(state, wavelength);
    restart_link(state);
    // The route is set before the reading is requested, so that its reply goes to the main window.
    state.reply_route = ROUTE_MAIN;
    read_again_for_status_bar(state);
}

}  // namespace taviro
