// The shared conversion of a reading at the target wavelength under each caller's limits: a run's
// (blocked light reads T = 0), one Read's (no value without light in the reference or beyond the
// reference grid) and photometry's lower absorbance cap.

#include "core/reading_conversion.h"
#include "core/shared_state.h"
#include "core/target_wavelength.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace taviro {
namespace {

TEST(ReadingConversion, EachCallersLimitsAtTheTarget)
{
    constexpr ConversionLimits kCapAtThree{3.0, false};
    const struct {
        const char* what;
        ConversionLimits limits;
        double nm;
        int32_t raw;
        double reference;
        bool converted;
        double t, a, pt;
    } cases[] = {
        {"run, half the light", kRunLimits, 500, 51000, 101000, true, 0.5, std::log10(2.0), 50},
        {"Read, half the light", kReadLimits, 500, 51000, 101000, true, 0.5, std::log10(2.0), 50},
        {"run, A beyond 4.5", kRunLimits, 500, 1001, 101000, true, 1e-5, 4.5, 0.001},
        {"cap at 3.0, A beyond it", kCapAtThree, 500, 1001, 101000, true, 1e-5, 3.0, 0.001},
        {"cap at 3.0, above the reference", kCapAtThree, 500, 301000, 101000, true, 3.0, -0.3, 120},
        {"run, reference taken without light", kRunLimits, 500, 51000, 1000, true, 0, 4.5, 0},
        {"cap at 3.0, reference taken without light", kCapAtThree, 500, 51000, 1000, true, 0, 3.0, 0},
        {"Read, reference taken without light", kReadLimits, 500, 51000, 1000, false, 0, 0, 0},
        // The reference is refused, never the sample: an opaque one reads its capped absorbance.
        {"Read, opaque sample at the dark", kReadLimits, 500, 1000, 101000, true, 0, 4.5, 0},
        {"Read, opaque sample below the dark", kReadLimits, 500, 997, 101000, true, -3e-5, 4.5, 0},
        {"cap at 3.0, opaque sample", kCapAtThree, 500, 1003, 101000, true, 3e-5, 3.0, 0.003},
        {"run, below the reference grid", kRunLimits, 300, 5000, 101000, true, 0.1, 1.0, 10},
        {"Read, below the reference grid", kReadLimits, 300, 5000, 101000, true, 0.1, 1.0, 10},
        {"run, beyond the reference grid", kRunLimits, 1111, 5000, 101000, true, 0.1, 1.0, 10},
        {"Read, beyond the reference grid", kReadLimits, 1111, 5000, 101000, false, 0, 0, 0},
    };
    auto state = std::make_unique<SharedState>();
    state->band_dark.fill(1000);
    state->reference_signal.fill(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_target_wavelength(*state, c.nm);
        if (c.nm == 500)
            state->reference_signal[500 - kGridFirstNm] = c.reference;
        const ReadingConversion r = convert_at_target(*state, c.raw, 0.1, c.limits);
        const double dark = c.nm == 500 ? 1000 : 0;  // outside the gain bands there is no dark
        EXPECT_EQ(r.signal, c.raw - dark);
        EXPECT_EQ(r.whole_signal(), int32_t(c.raw - dark));
        ASSERT_EQ(r.converted, c.converted);
        if (!c.converted)
            continue;
        EXPECT_NEAR(r.transmittance, c.t, 1e-12);
        EXPECT_NEAR(r.absorbance, c.a, 1e-9);
        EXPECT_NEAR(r.percent_t, c.pt, 1e-9);
    }
}

// A reference and its dark are taken at one grid point: between two bands (379.5 nm, rounded to
// 380) the dark is the 380-459 nm band's, not none; above the last band (1101..1110 nm) the light
// check takes that band's dark, in the one-wavelength check and the span check alike, while the
// conversion keeps no dark there.
TEST(ReadingConversion, ReferenceAndDarkAreTakenAtOneGridPoint)
{
    auto state = std::make_unique<SharedState>();
    state->band_dark = {1000, 20000, 3000, 4000, 50000};
    state->reference_signal.fill(900000);
    const struct {
        double nm;
        int32_t dark;
    } darks[] = {{320, 1000}, {379.4, 1000}, {379.5, 20000}, {380, 20000}, {1100, 50000},
                 {1100.4, 50000}, {1101, 50000}, {1110, 50000}};
    for (const auto& d : darks)
        EXPECT_EQ(light_check_dark(*state, d.nm), d.dark) << d.nm;

    // At 379.5 nm the reference of 380 nm sits a few counts above the band's dark: no light.
    state->reference_signal[380 - kGridFirstNm] = 20003;
    EXPECT_FALSE(reference_has_light_at(*state, 379.5));
    set_target_wavelength(*state, 379.5);
    const ReadingConversion at_edge = convert_at_target(*state, 20003, 0.1, kReadLimits);
    EXPECT_FALSE(at_edge.converted);
    EXPECT_EQ(at_edge.signal, 3) << "not the dark of the grid point read";

    // Above 1100 nm: references at the last band's dark have no light, in both checks.
    std::array<double, kGridPoints> counts{};
    counts.fill(900000);
    for (int nm = 1101; nm <= 1110; ++nm)
        state->reference_signal[size_t(nm - kGridFirstNm)] = counts[size_t(nm - kGridFirstNm)] = 50003;
    EXPECT_FALSE(reference_has_light_at(*state, 1105));
    const std::optional<NmSpan> dark = span_without_light(*state, counts, kGridFirstNm, 1110);
    ASSERT_TRUE(dark.has_value());
    EXPECT_EQ(dark->first, 1101);
    EXPECT_EQ(dark->last, 1110);
    set_target_wavelength(*state, 1105);
    EXPECT_EQ(convert_at_target(*state, 60000, 0.1, kRunLimits).signal, 60000) << "the conversion's dark";
}

}  // namespace
}  // namespace taviro
