#pragma once
// The spectrum scan run: baseline and sample scan starts, each point as it arrives, and the
// end sequence (automatic zoom, peak and valley search, cross-hairs back).

#include <QString>
#include <cstdint>
#include <vector>

namespace taviro {

class SpectrumProcs;
struct SharedState;

class SpectrumScan {
public:
    SpectrumScan(SharedState& state, SpectrumProcs& window);

    // Starts a baseline scan over scan_start..scan_stop (the toolbar's Zero).
    void read_base_line();
    // Starts a sample scan into a new curve (the toolbar's Read); with 20 curves stored the
    // store is emptied first.
    void read();
    // One baseline point: the raw signal into row 0 of `spectra`.
    void show_base_line(double SampleData);
    // One sample point: converted, stored in the new curve and its measured copy, plotted.
    void show_data(double SampleData);
    // The instrument says the scan is over, however many points came. A scan still running
    // ends; a sample scan that lost points keeps those that came and the operator is warned; a
    // baseline scan that lost points leaves the old baseline whole.
    void scan_completed();
    // The instrument fell silent: a running scan ends; a sample's points stay, a baseline's go.
    void instrument_silent();

private:
    void scan_complete();
    void started();
    void baseline_incomplete();
    void panel(int index, const QString& text);

    SharedState& state_;
    SpectrumProcs& window_;
    bool running_ = false;       // from the start until the end sequence
    bool awaiting_end_ = false;  // from the first point until the instrument's end of scan
    // A baseline scan's points; row 0 takes them only when all have come.
    std::vector<double> baseline_points_;
};

}  // namespace taviro
