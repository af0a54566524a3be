#pragma once
// The simulated optics: lamp, dark signals per gain, gain bands and the samples, with known
// true absorbances so tests can check what the program computes.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace taviro::sim {

enum class SampleKind { blank, bands, ramp, standards };

// One Gaussian absorption band of the `bands` sample.
struct AbsorptionBand {
    double centre_nm;
    double peak_absorbance;
    double sigma_nm;
};

class Optics {
public:
    // Dark signal (counts) at gain index 0..3, sent in this order after CMD_READ_DARK.
    static constexpr std::array<std::uint32_t, 4> dark_by_gain{1000, 2000, 4000, 8000};
    // Gain index used in bands 0..4 (320-379, 380-459, 460-559, 560-759, 760-1100 nm).
    static constexpr std::array<std::uint8_t, 5> gain_of_band{3, 2, 1, 0, 2};

    // The emission line the bandwidth is measured on, its width and peak (counts, lamp 1).
    static constexpr double line_nm = 656.0;
    static constexpr double line_fwhm_nm = 2.00;
    static constexpr double line_peak = 6.0e6;
    static constexpr int bandwidth_points = 79;

    static constexpr double ramp_intercept = 0.1;   // A at the moment the ramp sample is set
    static constexpr double ramp_rate_per_s = 0.01;  // A per second
    static constexpr double standard_slope = 0.1;    // A per concentration unit

    // Band 0..4 of a wavelength; below 320 counts as band 0, above 1100 as band 4.
    static int band_of(double nm);
    static std::uint32_t dark_at(double nm);
    // Lamp signal above dark (counts) at lamp level 1: a broad smooth curve, 1e6 to 5e6.
    static double lamp_signal(double nm);
    // Wavelength of bandwidth point p (0..78): 0.36 nm apart, 14.04 nm either side of the line.
    static double bandwidth_point_nm(int p);
    static const std::vector<AbsorptionBand>& absorption_bands();
    // Concentrations of the standards by index; index 0 is a standard of concentration 0.
    static const std::vector<double>& standard_concentrations();

    SampleKind sample() const { return sample_; }
    // `since_ms` is the simulated time the sample went in (the ramp's time origin).
    void set_sample(SampleKind kind, double since_ms);
    static bool sample_from_name(const QString& name, SampleKind* kind);
    bool set_standard(int index);  // false for an index outside the table
    int standard() const { return standard_; }
    double lamp() const { return lamp_; }
    void set_lamp(double level) { lamp_ = level < 0 ? 0 : level; }
    // Counts the detector's signals sit off the dark values it reports (a dark that drifted
    // since it was read): with the lamp off a reading is the dark plus this, a few counts
    // either side.
    double drift() const { return drift_; }
    void set_drift(double counts) { drift_ = counts; }

    // True absorbance of the sample in the beam at simulated time t_ms.
    double true_absorbance(double nm, double t_ms) const;
    // Raw counts with the sample in the beam, and with the blank (baseline scans).
    std::uint32_t sample_signal(double nm, double t_ms) const;
    std::uint32_t blank_signal(double nm) const;
    // Raw counts of bandwidth point p: dark plus the Gaussian line.
    std::uint32_t bandwidth_signal(int p) const;

private:
    SampleKind sample_ = SampleKind::blank;
    double sample_since_ms_ = 0.0;
    int standard_ = 0;
    double lamp_ = 1.0;
    double drift_ = 0.0;
};

}  // namespace taviro::sim
