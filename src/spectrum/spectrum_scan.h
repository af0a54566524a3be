#pragma once
// The spectrum scan run: baseline and sample scan starts, each point as it arrives, and the
// end sequence (automatic zoom, peak and valley search, cross-hairs back).

#include "spectrum_store.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace taviro {

class SpectrumProcs;
struct SharedState;

class SpectrumScan {
public:
    SpectrumScan(SharedState& state, SpectrumProcs& window, OrgData& org);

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
    // ends; a sample scan without all its points is not kept and the operator is warned; a
    // baseline scan that lost points leaves the old baseline whole.
    void scan_completed();
    // The instrument fell silent: a running scan ends; an unfinished sample scan is not kept,
    // a baseline's points go.
    void instrument_silent();

private:
    // The store as a sample scan found it, put back when the scan is not kept.
    struct StoreBefore {
        int16_t curve_count = 0;
        std::array<int16_t, 21> curve_state{};
        int16_t active_curve = 0;
        std::array<std::array<double, kGridPoints>, 21> spectra{};
        OrgData org{};
    };

    void scan_complete();
    void started();
    void baseline_incomplete();
    // Every point of the sample scan has come, no more and no fewer.
    bool sample_whole() const;
    // The sample scan ended without all its points: its curve goes, the store is as before;
    // `tell` says so in a box of its own.
    void sample_incomplete(bool tell);
    void panel(int index, const QString& text);

    SharedState& state_;
    SpectrumProcs& window_;
    OrgData& org_;
    bool running_ = false;       // from the start until the end sequence
    bool awaiting_end_ = false;  // from the first point until the instrument's end of scan
    // A sample scan from its start until all its points have come or it was given up.
    bool sample_open_ = false;
    // Set when a sample scan was given up: its late points have no curve to go to.
    bool sample_dropped_ = false;
    std::unique_ptr<StoreBefore> before_ = std::make_unique<StoreBefore>();
    // A baseline scan's points; row 0 takes them only when all have come.
    std::vector<double> baseline_points_;
};

}  // namespace taviro
