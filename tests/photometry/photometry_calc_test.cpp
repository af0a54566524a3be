// The photometry formulas: conversion, cell texts per mode, the equation, table layout.
#include "core/photometry_state.h"
#include "photometry/photometry_calc.h"

#include <gtest/gtest.h>

namespace taviro {
namespace {

// One reading and its expected conversion. transmittance is the plain ratio (raw - dark) /
// (reference - dark) and stays uncapped, while absorbance is held to -0.3 to 3.0 and percent_t to
// 0 to 120, so past a limit the three no longer agree with each other.
struct ConversionCase {
    int32_t raw, dark;
    double reference;
    double transmittance, absorbance, percent_t;
};

TEST(PhotometryCalc, ConversionCapsAndNoLightReference)
{
    // The fifth row shows the lower absorbance limit: 2000 counts over a span of 1000 give a ratio
    // of 2.0, whose -log10 is about -0.301, yet -0.3 is expected. In the last row the span is
    // zero, and the result must be ratio 0 and 3.0 A instead of a division by zero.
    const ConversionCase cases[] = {
        {2000, 1000, 2000, 1.0, 0.0, 100.0},
        {1100, 1000, 2000, 0.1, 1.0, 10.0},
        {1001, 1000, 2000, 0.001, 3.0, 0.1},        // 3.0 A reached: capped there
        {900, 1000, 2000, -0.1, 3.0, 0.0},          // below the dark
        {3000, 1000, 2000, 2.0, -0.3, 120.0},       // above the reference
        {1500, 1000, 1000, 0.0, 3.0, 0.0},          // reference equal to the dark: no light
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw << " " << c.dark << " " << c.reference);
        const ReadingConversion r = convert_reading(c.raw, c.dark, c.reference, kPhotometryLimits);
        // The signal keeps its sign: 900 counts over a dark of 1000 give -100.
        EXPECT_EQ(r.signal, c.raw - c.dark);
        EXPECT_NEAR(r.transmittance, c.transmittance, 1e-12);
        EXPECT_NEAR(r.absorbance, c.absorbance, 1e-9);
        EXPECT_NEAR(r.percent_t, c.percent_t, 1e-9);
    }
}

struct CellCase {
    int16_t mode;
    double absorbance, percent_t;
    float factor;
    const char* cell;
    const char* panel;
};

TEST(PhotometryCalc, CellTextsPerMode)
{
    // Mode 0 shows absorbance, 1 %T and 2 absorbance times the factor. In mode 2 the switch from
    // three decimals to two comes at a smaller magnitude for negative values: 9990 keeps three,
    // -1500 has two. A value that rounds to zero loses its minus sign, as -0.0004 does.
    const CellCase cases[] = {
        {0, 0.1234, 0, 1, "0.123", "0.123A"},
        {0, -0.05, 0, 1, "-0.050", "-0.050A"},
        {0, -0.0004, 0, 1, "0.000", "0.000A"},
        {0, 3.0, 0, 1, "3.000", "3.000A"},
        {1, 0, 45.678, 1, "45.68", "45.68%T"},
        {1, 0, 5.0, 1, "5.00", "5.00%T"},
        {1, 0, 120.0, 1, "120.00", "120.00%T"},
        {2, 3.0, 0, 10000, "30000.00", "30000.00C"},
        {2, 0.5, 0, 2, "1.000", "1.000C"},
        {2, 0.12345, 0, 1000, "123.000", "123.000C"},   // the factor takes 0.123, as shown
        {2, 0.9996, 0, 10000, "10000.00", "10000.00C"},  // 1.000 x 10000: two decimals
        {2, 0.9994, 0, 10000, "9990.000", "9990.000C"},
        {2, -0.3, 0, 5000, "-1500.00", "-1500.00C"},
        {2, -0.1, 0, 5000, "-500.000", "-500.000C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.absorbance << " " << c.factor);
        const ReadingText t = reading_text(c.mode, c.absorbance, c.percent_t, c.factor);
        EXPECT_TRUE(t.shown);
        EXPECT_EQ(t.cell, c.cell);
        EXPECT_EQ(t.panel, c.panel);
    }
    // Modes on either side of 0 to 2 give nothing to show.
    EXPECT_FALSE(reading_text(3, 0.5, 50, 1).shown);
    EXPECT_FALSE(reading_text(-1, 0.5, 50, 1).shown);
}

// Inputs for R = k1 * (WL1 op1 WL2) op2 k2 * (WL3 op3 WL4), where op 0 adds and 1 subtracts.
struct EquationCase {
    std::array<int16_t, 4> wl;
    std::array<int16_t, 3> op;
    double k1, k2;
    double r;
};

TEST(PhotometryCalc, EquationSignsAndColumns)
{
    PhotometryState p;
    p.wavelength_count = 4;
    // Column 0 is the label, so wavelength n sits in column n; the empty last cell is the place of
    // R.
    const QStringList row{" 1  V", "1.000", "0.500", "0.250", "0.100", ""};
    const EquationCase cases[] = {
        {{1, 2, 3, 4}, {0, 0, 0}, 1, 1, 1.85},     // (1 + .5) + (.25 + .1)
        {{1, 2, 3, 4}, {1, 1, 1}, 1, 1, 0.35},     // (1 - .5) - (.25 - .1)
        {{1, 2, 3, 4}, {1, 0, 0}, 2, 3, 2.05},     // 2 (1 - .5) + 3 (.25 + .1)
        {{2, 1, 4, 3}, {1, 1, 0}, 1, 10, -4.0},    // (.5 - 1) - 10 (.1 + .25)
        {{1, 1, 0, 0}, {1, 0, 0}, 5, 1, 0.0},      // WL1 = WL2 with "-": P1 is 0
        {{0, 2, -1, 3}, {0, 0, 0}, 1, 1, 0.75},    // "None" and unchosen count 0
        {{5, 2, 9, 3}, {0, 0, 0}, 1, 1, 0.75},     // beyond the wavelengths in use: 0
    };
    // p is shared by the cases, so each pass sets all nine equation fields and nothing carries
    // over.
    for (const auto& c : cases) {
        p.equation_wl1 = c.wl[0];
        p.equation_wl2 = c.wl[1];
        p.equation_wl3 = c.wl[2];
        p.equation_wl4 = c.wl[3];
        p.equation_op1 = c.op[0];
        p.equation_op2 = c.op[1];
        p.equation_op3 = c.op[2];
        p.equation_k1 = c.k1;
        p.equation_k2 = c.k2;
        EXPECT_NEAR(equation_r(p, row), c.r, 1e-12)
            << c.wl[0] << c.wl[1] << c.wl[2] << c.wl[3] << " ops " << c.op[0] << c.op[1] << c.op[2];
    }
}

TEST(PhotometryCalc, EquationTextFollowsModeAndLastValue)
{
    EXPECT_EQ(equation_text(0, 1.85, 0.5), "1.850");
    EXPECT_EQ(equation_text(0, -0.0001, 0.5), "0.000");
    EXPECT_EQ(equation_text(1, 12.25, 50), "12.25");
    EXPECT_EQ(equation_text(2, 1.5, 5), "1.500");
    // The decimals follow the last value, not R itself: 1.5 drops to two because that value is
    // 10000.
    EXPECT_EQ(equation_text(2, 1.5, 10000), "1.50");
    EXPECT_EQ(equation_text(2, 1.5, -1000), "1.50");
    EXPECT_EQ(equation_text(4, 1.5, 5), "");
}

TEST(PhotometryCalc, TableLayout)
{
    PhotometryState p;
    p.wavelength_count = 2;
    p.wavelength[0] = 500;
    p.wavelength[1] = 600;
    p.advanced_equation = 1;
    // measure_mode is still at its default here, which has to give the ABS heading.
    EXPECT_EQ(photometry_format_string(p), "No. (Unit=ABS)|>      500nm|>      600nm|>               R");
    // Label column, two wavelengths and R; without the equation the count drops to 3.
    EXPECT_EQ(photometry_col_count(p), 4);
    p.advanced_equation = 0;
    p.measure_mode = 2;
    EXPECT_EQ(photometry_format_string(p), "No. (Unit=None)|>      500nm|>      600nm");
    EXPECT_EQ(photometry_col_count(p), 3);
    p.measure_mode = 1;
    p.wavelength_count = 1;
    p.wavelength[0] = 1100;
    EXPECT_EQ(photometry_format_string(p), "No. (Unit=%T)|>      1100nm");

    EXPECT_EQ(row_label(3, true, false), " 3  V");
    EXPECT_EQ(row_label(3, false, true), " 3  X Zero");
    EXPECT_EQ(row_label(12, true, true), " 12  V Zero");

    // With 3 wavelengths a 20-row table first grows after the 57th reading.
    EXPECT_FALSE(table_needs_growth(56, 20, 3));
    // The header takes row 0, so 20 rows hold 19 rows of readings, 57 in all; the next would land
    // in row 57 / 3 + 1 = 20, past the last index, 19.
    EXPECT_TRUE(table_needs_growth(57, 20, 3));
    // The reading index counts from 0: 5 is the sixth reading, in row 5 / 3 + 1 = 2 and column 5 %
    // 3 + 1 = 3.
    EXPECT_EQ(reading_row(5, 3), 2);
    EXPECT_EQ(reading_col(5, 3), 3);
}

}  // namespace
}  // namespace taviro
