// Limits, measure mode texts, range check and change test of the time scan parameter dialog.
#include "timescan/timescan_dialog_calc.h"

#include "core/format.h"
#include "core/timescan_state.h"

#include <algorithm>
#include <optional>

namespace taviro {

namespace {

// Keeps the range and number pattern of each parameter box in one place, used both to rewrite
// typed text and to test values loaded from a batch. The limits are single precision, and values
// are narrowed to match before they are tested. The apply functions move the dialog's values into
// a scan's record: they clear parameter_changed first, and each compared field that differs sets
// it again.
struct BoxLimit {
    float lo;
    float hi;
    const char* pattern;
};

// Stores `value` into `field` when it differs and marks the record changed.
template <typename Record, typename T>
void store(Record& r, T& field, const T& value)
{
    // An equal value leaves the flag alone, so one early change is still reported after later
    // fields match.
    if (field != value) {
        field = value;
        r.parameter_changed = true;
    }
}

// The wavelength compares by value; it is stored as the text of that value.
template <typename Record>
void store_wavelength(Record& r, double wavelength)
{
    // A text that reads as the same number is kept as written and doesn't count as a change.
    if (val(r.wavelength_text) != wavelength) {
        r.wavelength_text = number_text(wavelength);
        r.parameter_changed = true;
    }
}

// The limits of txtInst(index); none for the low and high boxes under another measure mode, or
// for another index.
std::optional<BoxLimit> box_limit(int index, int measure_mode)
{
    switch (index) {
    case kSpanBox:
        return BoxLimit{15, 9999, "0"};
    case kDelayBox:
        return BoxLimit{0, 50, "0"};
    case kStopBox:
        return BoxLimit{1, 999999, "0"};
    case kIntervalBox:
        return BoxLimit{0.1f, 9999, "0.0"};
    case kLowBox:
    case kHighBox:
        // The low and high boxes share one range, so this doesn't keep low below high; that needs
        // a separate range check.
        if (measure_mode == 1)
            return BoxLimit{0, 120, "0.00"};
        if (measure_mode == 0)
            return BoxLimit{-0.3f, 3.0f, "0.000"};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

}  // namespace

QString timescan_wavelength_text(const QString& typed)
{
    // Limits before formatting: 1200 becomes "1100" and 200 becomes "330".
    return format_number(std::clamp(val(typed), kTimescanLowestNm, kTimescanHighestNm), QStringLiteral("0"));
}

QString timescan_box_text(int index, const QString& typed, int measure_mode)
{
    const std::optional<BoxLimit> limit = box_limit(index, measure_mode);
    if (!limit)
        return typed;
    // Kept in single precision, as the box does; limited first, so no value leaves its range.
    const float v = static_cast<float>(std::clamp(val(typed), double(limit->lo), double(limit->hi)));
    // A delay typed as 75 comes out as "50", and a high value of 5 in mode 0 as "3.000".
    return format_number(double(v), QString::fromLatin1(limit->pattern));
}

bool timescan_box_accepts(int index, double value, int measure_mode)
{
    const std::optional<BoxLimit> limit = box_limit(index, measure_mode);
    // Without the narrowing, an interval of 0.1 would be refused, because 0.1f is slightly above
    // the double 0.1. A NaN fails both comparisons and is refused wherever a range exists.
    const float v = static_cast<float>(value);
    return !limit || (v >= limit->lo && v <= limit->hi);
}

bool measure_mode_texts(int measure_mode, MeasureModeTexts* texts)
{
    if (measure_mode == 0) {
        *texts = {QStringLiteral("Low value(ABS)="), QStringLiteral("High value(ABS)="), QStringLiteral("0.000"),
                  QStringLiteral("3.000"), QStringLiteral("Number from -0.300 to 3.000")};
        return true;
    }
    if (measure_mode == 1) {
        *texts = {QStringLiteral("Low value(%T)="), QStringLiteral("High value(%T)="), QStringLiteral("0.00"),
                  QStringLiteral("100.00"), QStringLiteral("Number from 0.00 to 120.00")};
        return true;
    }
    // The caller's texts are untouched here, so it can go on showing the old ones.
    return false;
}

bool apply_timescan_values(TimescanState& r, const TimescanDialogValues& v)
{
    r.parameter_changed = false;
    store_wavelength(r, v.wavelength);
    store(r, r.span_time, v.span_time);
    store(r, r.delay_time, v.delay_time);
    store(r, r.measure_mode, v.measure_mode);
    store(r, r.low_value, v.low_value);
    store(r, r.high_value, v.high_value);
    store(r, r.overlay_screen, v.overlay_screen);

    // From here on nothing is compared: changing only the auto zoom, print options or report texts
    // returns false.
    r.auto_zoom = v.auto_zoom;
    // The order must match print_flags, since values are paired by position alone.
    int16_t* prints[6] = {&r.print_date,       &r.print_page_number, &r.print_parameter,
                          &r.print_track_data, &r.print_peak_data,   &r.print_valley_data};
    for (size_t i = 0; i < 6; ++i)
        *prints[i] = v.print_flags[i];
    r.report_text = v.report_text;
    return r.parameter_changed;
}

bool apply_timescan2_values(Timescan2State& r, const TimescanDialogValues& v)
{
    r.parameter_changed = false;
    store_wavelength(r, v.wavelength);
    store(r, r.sampling_interval, v.sampling_interval);
    store(r, r.delay_time, v.delay_time);
    store(r, r.measure_mode, v.measure_mode);
    store(r, r.low_value, v.low_value);
    store(r, r.high_value, v.high_value);
    store(r, r.stop_time, v.stop_time);

    // Takes the first four flags only; the peak and valley entries of print_flags are ignored for
    // this scan.
    int16_t* prints[4] = {&r.print_date, &r.print_page_number, &r.print_parameter, &r.print_track_data};
    for (size_t i = 0; i < 4; ++i)
        *prints[i] = v.print_flags[i];
    r.report_text = v.report_text;
    return r.parameter_changed;
}

}  // namespace taviro
