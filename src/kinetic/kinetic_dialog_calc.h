#pragma once
// Widget-free rules of the kinetics parameter dialog: the boxes' limits, the unit list and the
// change test of OK.

#include "core/report_texts.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace taviro {

struct KineticState;

// The wavelength box's limits, nm (the kinetics dialog reaches 1110 nm).
inline constexpr double kKineticLowestNm = 330;
inline constexpr double kKineticHighestNm = 1110;

// The 15 units of the unit list, in list order.
const QStringList& kinetic_units();

// The wavelength box's text after the focus left it: limited to 330..1110, whole nm.
QString wavelength_box_text(const QString& typed);
// txtInst(index)'s text after the focus left it: limited to the field's range, written as
// "0" (0 sampling number, 1 lag, 2 rate, 3 delay) or "0.000" (4 low, 5 high, 6 factor); a
// number beyond a double is the largest of its sign. Another index leaves the text as typed.
QString inst_box_text(int index, const QString& typed);
// True when leaving txtInst(index) would keep `value`: within the field's limits (another
// index: any value).
bool inst_box_accepts(int index, double value);

// Everything OK compares or stores, read from the controls.
struct KineticDialogValues {
    double wavelength = 0;  // nm
    double sampling_number = 0;
    double lag_time = 0;
    double rate_time = 0;
    double delay_time = 0;
    double low_value = 0;
    double high_value = 0;
    double factor = 0;
    QString unit;
    int16_t auto_zoom = 0;
    ReportTexts report_text;
    std::array<int16_t, 6> print_flags{};  // date, page number, parameter, track, sampled, output
};

// Stores the values as OK does: a compared parameter that differs is stored and sets
// parameter_changed; auto zoom, report texts and print options are stored without it; the run
// times follow the delay, lag and rate. Returns parameter_changed.
bool apply_kinetic_values(KineticState& k, const KineticDialogValues& v);

}  // namespace taviro
