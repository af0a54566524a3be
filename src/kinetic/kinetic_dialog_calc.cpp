// Limits, unit list and change test of the kinetics parameter dialog.

#include "kinetic/kinetic_dialog_calc.h"

#include "core/format.h"
#include "core/kinetic_state.h"
#include "kinetic/kinetic_calc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace taviro {

namespace {

struct BoxLimit {
    std::optional<double> lo;
    std::optional<double> hi;
    const char* pattern;
};

// txtInst(0..6). The low value has no upper and the high value no lower limit: OK's range
// check keeps the pair in order.
const std::array<BoxLimit, 7> kBoxLimits{{
    {2, 99, "0"},
    {2, 9999, "0"},
    {15, 9999, "0"},
    {0, 50, "0"},
    {-0.3, std::nullopt, "0.000"},
    {std::nullopt, 3.0, "0.000"},
    {0, 10000, "0.000"},
}};

int16_t to_integer(double v)
{
    return int16_t(std::clamp<int32_t>(round_to_long(v), std::numeric_limits<int16_t>::min(),
                                       std::numeric_limits<int16_t>::max()));
}

template <typename T>
void store(KineticState& k, T& field, const T& value)
{
    if (field != value) {
        field = value;
        k.parameter_changed = true;
    }
}

// An Integer field compared with the box's value, stored rounded.
void store_integer(KineticState& k, int16_t& field, double value)
{
    if (double(field) != value) {
        field = to_integer(value);
        k.parameter_changed = true;
    }
}

}  // namespace

const QStringList& kinetic_units()
{
    static const QStringList units{"None", "G/dL",  "U/L",   "G/L",   "ug/dL",  "ABS",    "mg/dL", "OD",
                                   "mABS", "U/mL", "ug/mL", "mEq/L", "mmol/L", "umol/L", "ng/mL"};
    return units;
}

QString wavelength_box_text(const QString& typed)
{
    return format_number(std::clamp(val(typed), kKineticLowestNm, kKineticHighestNm), QStringLiteral("0"));
}

QString inst_box_text(int index, const QString& typed)
{
    if (index < 0 || index >= int(kBoxLimits.size()))
        return typed;
    const BoxLimit& limit = kBoxLimits[index];
    // A number beyond a double is the largest of its sign: a box without that limit still shows
    // a number, and OK's range check refuses it.
    double v = std::clamp(val(typed), std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
    if (limit.lo && v < *limit.lo)
        v = *limit.lo;
    if (limit.hi && v > *limit.hi)
        v = *limit.hi;
    return format_number(v, QString::fromLatin1(limit.pattern));
}

bool inst_box_accepts(int index, double value)
{
    if (index < 0 || index >= int(kBoxLimits.size()))
        return true;
    const BoxLimit& limit = kBoxLimits[index];
    return !std::isnan(value) && !(limit.lo && value < *limit.lo) && !(limit.hi && value > *limit.hi);
}

bool apply_kinetic_values(KineticState& k, const KineticDialogValues& v)
{
    k.parameter_changed = false;
    if (val(k.wavelength_text) != v.wavelength) {
        k.wavelength_text = number_text(v.wavelength);
        k.parameter_changed = true;
    }
    store_integer(k, k.sampling_number, v.sampling_number);
    store_integer(k, k.lag_time, v.lag_time);
    store_integer(k, k.rate_time, v.rate_time);
    store_integer(k, k.delay_time, v.delay_time);
    store(k, k.low_value, v.low_value);
    store(k, k.high_value, v.high_value);
    store(k, k.factor, v.factor);
    store(k, k.unit, v.unit);

    k.auto_zoom = v.auto_zoom;
    set_run_times(k);
    int16_t* prints[6] = {&k.print_date,       &k.print_page_number,  &k.print_parameter,
                          &k.print_track_data, &k.print_sampled_data, &k.print_output_data};
    for (int i = 0; i < 6; ++i)
        *prints[i] = v.print_flags[i];
    k.report_text = v.report_text;
    return k.parameter_changed;
}

}  // namespace taviro
