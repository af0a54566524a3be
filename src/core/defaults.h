#pragma once
// Every function's built-in parameters, written once at start.

namespace taviro {

struct SharedState;
struct PhotometryState;
struct SpectrumState;
struct TimescanState;
struct Timescan2State;
struct KineticState;
struct QuantState;
struct ProteinState;

void set_photometry_defaults(PhotometryState& p);
void set_timescan_defaults(TimescanState& t);
void set_timescan2_defaults(Timescan2State& t);
void set_kinetic_defaults(KineticState& k);
void set_quant_defaults(QuantState& q);
void set_protein_defaults(ProteinState& p);
void set_spectrum_defaults(SpectrumState& s);

// All of the above, in the start order: photometry, both time scans, kinetics,
// quantitation, protein, spectrum.
void set_default_parameters(SharedState& state);

}  // namespace taviro
