#pragma once
// Bandwidth verification without widgets: point geometry, the live profile curve and the full
// width at half maximum of the 79-point profile around the 656 nm line.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace taviro {

class DrawingSurface;
struct SharedState;

inline constexpr int kVerifyPoints = 79;          // points 0..78
inline constexpr double kVerifyStepNm = 0.36;     // between two points
inline constexpr double kVerifyFirstOffsetNm = -14.04;  // point 0, from the line's centre
inline constexpr int kVerifyRawSlots = 81;        // raw points kept, 0..80

using VerifyRawPoints = std::array<double, kVerifyRawSlots>;

// Offset of point p from the line in nm, and a raw 24-bit signal in volts (8388608 counts: 2.5 V).
double verify_point_offset(int p);
double verify_volts(double raw);
// Status panel 1 and 2 texts of point p: "-14.0nm", "100.000%I".
QString verify_offset_text(int p);
QString verify_intensity_text(double volts);

// The chart defaults and a cleared run: range 0..78 points, 0..2.5 V.
void set_verify_defaults(SharedState& state);
void init_verify(SharedState& state);

// Stores raw signal `sample_data` as the next point (point_volts, and raw_points up to index 80;
// later points are not kept). Returns the index the point got.
int store_verify_point(SharedState& state, VerifyRawPoints& raw_points, double sample_data);

// Draws every curve segment that has become complete since the last call, interpolated over
// the chart columns 0..280 (picture columns 60..340).
void draw_verify_curve(SharedState& state, DrawingSurface& pic);

// The half-height crossings of a profile.
struct BandwidthResult {
    double baseline = 0;    // mean of points 13 and 65, 9.36 nm either side of the line
    double peak = 0;
    int peak_index = 0;     // first of equal maxima
    double half_level = 0;
    // Crossing positions in nm from point 0; empty when the flank has no crossing.
    std::optional<double> left_nm;
    std::optional<double> right_nm;
    // Full width at half maximum in nm, only when both flanks cross.
    std::optional<double> width_nm;
};

// Linear interpolation between the points on both sides of each crossing. A flank whose first
// point already lies above the half level has nothing to interpolate from and counts as not
// crossing. The falling flank may cross towards point 79 (raw 0 when not received).
BandwidthResult compute_bandwidth(const VerifyRawPoints& raw_points);

// Dashed markers at the crossings found and, when the width is known, the three result lines
// under the chart.
void draw_bandwidth(const BandwidthResult& result, DrawingSurface& pic);

}  // namespace taviro
