#pragma once
// Widget-free rules of the zoom dialog: per function code, which boxes it shows, how a box is
// clamped when the focus leaves it, the span check and what OK stores.

#include <QString>
#include <cstdint>
#include <optional>

namespace taviro {

struct SharedState;

enum class ZoomBox { XStart = 0, XStop = 1, YLow = 2, YHigh = 3 };

// The measure mode that governs the Y rows of a function code: the spectrum's and the time
// scans' own, always ABS (0) for kinetics; -1 for a code the dialog does not serve.
int16_t zoom_measure_mode(const SharedState& state, int16_t code);

// The four boxes' texts and the labels as the dialog shows them when it loads.
struct ZoomView {
    QString label[4] = {"Start value(X axis)=", "Stop value(X axis)=", "Low value(Y axis)=",
                        "High value(Y axis)="};
    QString text[4] = {"0", "0", "0", "0"};
    bool x_enabled = true;
    bool x_grey = false;
};
ZoomView zoom_view(const SharedState& state, int16_t code);

// The text a box holds after the focus left it; nothing when the box keeps its text.
// `texts` are the four boxes' current texts.
std::optional<QString> zoom_leave_box(const SharedState& state, int16_t code, ZoomBox box,
                                      const QString (&texts)[4]);

// The span message for the Y boxes, or empty when OK may store.
QString zoom_span_error(const SharedState& state, int16_t code, const QString& low, const QString& high);

// Writes the range of the boxes into the function's record (the X range only where the code
// has one). Returns false for a code the dialog does not serve.
bool zoom_store(SharedState& state, int16_t code, const QString (&texts)[4]);

}  // namespace taviro
