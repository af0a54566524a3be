#pragma once
// The shared state: every module variable and per-function record, one object for the run.

#include "codes.h"
#include "forms.h"
#include "kinetic_state.h"
#include "main_form.h"
#include "photometry_state.h"
#include "protein_state.h"
#include "quant_state.h"
#include "spectrum_state.h"
#include "target_wavelength.h"
#include "timescan_state.h"
#include "verify_state.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace taviro {

class FunctionModules;
class SerialControl;

// Wavelength grid of `spectra` and `reference_signal`: column = nm - 320, 320..1110 nm.
inline constexpr int kGridFirstNm = 320;
inline constexpr int kGridPoints = 791;

// One slot of the command ring.
struct QueuedMessage {
    QByteArray payload;        // empty: the slot is free
    int16_t reply_length = 0;  // receive threshold before sending: 1, 6 or 7
    int16_t reply_wait = 200;  // 0 once sent
    bool sent = false;
};

struct MarkRow {
    bool selected = false;
    int16_t x = 0;  // chart column 0..280
    int16_t y = 0;  // chart row
};

struct ReadingFlag {
    bool selected = false;
    bool zero_reading = false;
};

// The measurement functions' records, each with its built-in parameters as default member
// values; the start gives them those values by resetting this part as a whole.
// A zero from its command until its reference is stored or it ends otherwise (link's zero rule).
// While it is pending the readings feed nothing else.
struct PendingZero {
    bool pending = false;
    bool written = false;  // the zero command went out to the instrument
    int16_t nm = 0;        // target_wavelength_nm the command was sent for
    int16_t owner = 0;     // the function whose toolbar Zero sent it; 0: the Lambda window
    int32_t dark = 0;      // the zero reply's dark, stored with the reference
    // Readings after the written command with no zero reply before them: the reply was lost.
    int16_t readings_unconfirmed = 0;
    // The instrument's zero reply to the written command came: the readings from here on
    // become the reference.
    bool reply_came = false;
    // Link beats since the zero last moved on (written, the drive's moves, its reply, a reading).
    int32_t quiet_beats = 0;
};

struct FunctionRecords {
    PhotometryState photometry_state;
    SpectrumState spectrum_state;
    TimescanState timescan_state;
    Timescan2State timescan2_state;
    KineticState kinetic_state;
    QuantState quant_state;
    ProteinState protein_state;
};

struct SharedState : FunctionRecords {
    // Function and routing codes; 0 until the port is first opened.
    int16_t current_function = 0;
    int16_t reply_route = 0;

    // Serial link. `comm` is the main window's serial control, set when it loads.
    MainForm* main_form = nullptr;
    Forms* forms = nullptr;
    // The functions' registrations (main/function_modules.cpp); null: no function is registered.
    const FunctionModules* modules = nullptr;
    SerialControl* comm = nullptr;
    bool link_ready = false;
    int16_t ready_query_count = 0;
    // The start-up stopped for good (a failed zero search, a gain table it cannot use): nothing
    // more goes to the instrument until the port is opened again.
    bool startup_stopped = false;
    std::array<QueuedMessage, 1001> message_queue{};  // ring of 0..999, 1000 unused
    int16_t queue_write_index = 0;
    int16_t queue_send_index = 0;

    // Wavelengths, nm.
    // Both written by set_target_wavelength only.
    TargetValue<double> target_wavelength;
    TargetValue<int16_t> target_wavelength_nm;  // target_wavelength rounded, ties to even
    double previous_wavelength = 0;
    double scan_start_wavelength = 0;
    double scan_stop_wavelength = 0;
    double default_wavelength = 0;

    // Settings and flags.
    int16_t com_port = 0;
    QString corporation_name;
    QString product_name;
    QString software_name;
    bool baseline_missing = false;
    bool zero_search_failed = false;
    bool measuring = false;

    // Go-to-wavelength window and last reading.
    int16_t lambda_window_measure_mode = 0;  // 0 ABS, 1 %T, 2 factor * ABS
    bool lambda_window_digits = false;       // true: 4 decimals
    PendingZero pending_zero;
    // A failure (a Zero without light or not confirmed, a batch not saved or not loaded) is told
    // in panel 6 until the operator's next step: the live readings' "OK" does not replace it.
    bool failure_told = false;
    float lambda_window_factor = 0;
    int32_t last_signal = 0;
    double last_absorbance = 0;
    double last_transmittance = 0;
    double last_percent_t = 0;

    // Signal tables. spectra[0] is the baseline (raw), rows 1..20 the stored curves.
    std::array<std::array<double, kGridPoints>, 21> spectra{};
    std::array<double, kGridPoints> reference_signal{};
    std::array<int32_t, 4> dark_by_gain{};
    std::array<int32_t, 5> band_dark{};     // 320-379, 380-459, 460-559, 560-759, 760-1100 nm
    std::array<int32_t, 21> curve_colors{};  // 0x00BBGGRR; curve k at k - 1, entry 20 stays 0

    // Row tables of the result grids.
    std::array<MarkRow, 101> track_rows{};
    std::array<MarkRow, 101> derivative_track_rows{};
    std::array<MarkRow, 281> peak_rows{};
    std::array<MarkRow, 281> valley_rows{};
    std::array<ReadingFlag, 1001> reading_flags{};

    // Reports and batches.
    float preview_zoom = 0;
    int32_t report_page_offset = 0;
    QString batch_name;
    QString batch_kind;  // "D" data, "P" parameters

    // Once-per-run warnings of GetPixelY and PrtGetPixelY.
    bool pixel_y_warned = false;
    bool prt_pixel_y_warned = false;

    // Bandwidth verification's record (the functions' records are in FunctionRecords).
    VerifyState verify_state;
};

}  // namespace taviro
