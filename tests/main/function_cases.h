#pragma once
// The measurement functions a test runs one by one: what a function's run records, and what its
// run needs before its Zero and Read.

#include "core/codes.h"
#include "core/shared_state.h"

#include <ostream>

namespace taviro::test {

// A function whose window a test opens, what its run records, and what its run needs.
struct FunctionCase {
    const char* name;
    int16_t code;
    int (*taken)(const SharedState&);
    void (*prepare)(SharedState&) = [](SharedState&) {};
    // The run goes on to its end: a kinetics sample stopped early leaves no output row, and a
    // batch of it loads back as no run.
    bool whole_run = false;
};

inline const FunctionCase kFunctionCases[] = {
    {"Photometry", FUNC_PHOTOMETRY, [](const SharedState& s) { return int(s.photometry_state.reading_count); }},
    {"Spectrum", FUNC_SPECTRUM, [](const SharedState& s) { return int(s.spectrum_state.curve_count); },
     [](SharedState& s) {
         s.spectrum_state.start_wavelength = 500;
         s.spectrum_state.stop_wavelength = 520;
     }},
    {"FixedSpan", FUNC_TIMESCAN, [](const SharedState& s) { return int(s.timescan_state.point_index); }},
    {"FixedInterval", FUNC_TIMESCAN2, [](const SharedState& s) { return int(s.timescan2_state.point_index); }},
    {"Kinetics", FUNC_KINETIC, [](const SharedState& s) { return int(s.kinetic_state.point_index); },
     [](SharedState&) {}, true},
    {"Quantitation", FUNC_QUANTITATIVE, [](const SharedState& s) { return int(s.quant_state.standards_read); },
     [](SharedState& s) {
         s.quant_state.standard_count = 3;
         s.quant_state.reading_standards = true;
     }},
    {"Protein", FUNC_PROTEIN, [](const SharedState& s) { return int(s.protein_state.standards_read); },
     [](SharedState& s) {
         s.protein_state.standard_count = 3;
         s.protein_state.reading_standards = true;
     }},
};

inline void PrintTo(const FunctionCase& c, std::ostream* os) { *os << c.name; }

}  // namespace taviro::test
