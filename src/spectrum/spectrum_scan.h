#pragma once
// The spectrum scan run: baseline and sample scan starts, each point as it arrives, and the
// end sequence (automatic zoom, peak and valley search, cross-hairs back).

#include <QString>
#include <cstdint>

namespace taviro {

class SpectrumProcs;
struct SharedState;

class SpectrumScan {
public:
    SpectrumScan(SharedState& state, SpectrumProcs& window);

    // Starts a baseline scan over scan_start..scan_stop (the toolbar's Zero). With the port
    // closed neither start changes anything: the toolbar comes back with an off-line message.
    void read_base_line();
    // Starts a sample scan into a new curve (the toolbar's Read); with 20 curves stored the
    // store is emptied first.
    void read();
    // One baseline point: the raw signal into row 0 of `spectra`.
    void show_base_line(double SampleData);
    // One sample point: converted, stored in the new curve and its measured copy, plotted.
    void show_data(double SampleData);

private:
    void scan_complete();
    bool port_closed();
    void panel(int index, const QString& text);

    SharedState& state_;
    SpectrumProcs& window_;
};

}  // namespace taviro
