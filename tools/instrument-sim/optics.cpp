// The simulated optics: lamp, dark signals, gain bands and samples.
#include "optics.h"

#include <algorithm>
#include <cmath>

namespace taviro::sim {

namespace {

// Computes the raw detector counts of a simulated measurement from wavelength, time and sample.
// Each signal is the dark value of the wavelength's gain band plus drift plus light scaled by the
// lamp level, and sample light is further cut by the absorbance. The sums are made in floating
// point and pass through one rounding step that limits them to 0 to 16777215, so a negative drift
// cannot wrap round in the unsigned result. The sample kind, standard, lamp and drift set earlier
// shape each later reading.
std::uint32_t to_counts(double value)
{
    return static_cast<std::uint32_t>(std::clamp(std::round(value), 0.0, 16777215.0));
}

}  // namespace

int Optics::band_of(double nm)
{
    // Rounded to whole nanometres before the limits are tested, so 379.6 counts as 380 and falls
    // in band 1.
    const double w = std::round(nm);
    if (w < 380)
        return 0;
    if (w < 460)
        return 1;
    if (w < 560)
        return 2;
    if (w < 760)
        return 3;
    return 4;
}

std::uint32_t Optics::dark_at(double nm)
{
    return dark_by_gain[gain_of_band[band_of(nm)]];
}

double Optics::lamp_signal(double nm)
{
    const double x = (nm - 600.0) / 300.0;
    return 1.0e6 + 4.0e6 * std::exp(-x * x);
}

double Optics::bandwidth_point_nm(int p)
{
    // Point 39 falls on the line itself, as 39 * 0.36 = 14.04.
    return line_nm + p * 0.36 - 14.04;
}

const std::vector<AbsorptionBand>& Optics::absorption_bands()
{
    static const std::vector<AbsorptionBand> bands{
        {420.0, 0.8, 15.0},
        {550.0, 1.2, 20.0},
        {700.0, 0.5, 12.0},
    };
    return bands;
}

const std::vector<double>& Optics::standard_concentrations()
{
    static const std::vector<double> conc{0.0, 0.5, 1.0, 2.0, 4.0, 8.0};
    return conc;
}

void Optics::set_sample(SampleKind kind, double since_ms)
{
    sample_ = kind;
    sample_since_ms_ = since_ms;
}

bool Optics::sample_from_name(const QString& name, SampleKind* kind)
{
    const QString n = name.trimmed().toLower();
    if (n == "blank")
        *kind = SampleKind::blank;
    else if (n == "bands")
        *kind = SampleKind::bands;
    else if (n == "ramp")
        *kind = SampleKind::ramp;
    else if (n == "standards")
        *kind = SampleKind::standards;
    else
        return false;
    return true;
}

bool Optics::set_standard(int index)
{
    // A refused index leaves the old standard in place, so true_absorbance can index the table
    // without a check.
    if (index < 0 || index >= static_cast<int>(standard_concentrations().size()))
        return false;
    standard_ = index;
    return true;
}

double Optics::true_absorbance(double nm, double t_ms) const
{
    switch (sample_) {
    case SampleKind::blank:
        return 0.0;
    case SampleKind::bands: {
        double a = 0.0;
        for (const AbsorptionBand& b : absorption_bands()) {
            const double x = (nm - b.centre_nm) / b.sigma_nm;
            a += b.peak_absorbance * std::exp(-0.5 * x * x);
        }
        return a;
    }
    case SampleKind::ramp:
        // Five seconds after the sample went in this gives 0.1 + 0.01 * 5 = 0.15. Times before
        // that moment count as 0.
        return ramp_intercept + ramp_rate_per_s * std::max(0.0, t_ms - sample_since_ms_) / 1000.0;
    case SampleKind::standards:
        return standard_slope * standard_concentrations()[standard_];
    }
    return 0.0;
}

std::uint32_t Optics::sample_signal(double nm, double t_ms) const
{
    const double t = std::pow(10.0, -true_absorbance(nm, t_ms));
    // Only the lamp's light is weakened, not dark or drift. At 600 nm with lamp 1, no drift and
    // absorbance 1: 1000 + 5000000 * 0.1 = 501000.
    return to_counts(dark_at(nm) + drift_ + lamp_signal(nm) * lamp_ * t);
}

std::uint32_t Optics::blank_signal(double nm) const
{
    return to_counts(dark_at(nm) + drift_ + lamp_signal(nm) * lamp_);
}

std::uint32_t Optics::bandwidth_signal(int p) const
{
    const double x = bandwidth_point_nm(p) - line_nm;
    // Gaussian written with its full width at half maximum: exp(-4 ln2 x^2 / fwhm^2).
    const double g = std::exp(-4.0 * std::log(2.0) * x * x / (line_fwhm_nm * line_fwhm_nm));
    // At 1 nm from the line, half of line_fwhm_nm, g is 0.5. The dark value is that of the line's
    // own wavelength for every point, so the gain stays the same across the peak.
    return to_counts(dark_at(line_nm) + drift_ + line_peak * lamp_ * g);
}

}  // namespace taviro::sim
