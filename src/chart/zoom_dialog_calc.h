#pragma once
// Widget-free rules of the zoom dialog over any chart: which boxes it shows, how a box is
// clamped when the focus leaves it, the span check and what OK stores. The function that opens
// the dialog says in a ZoomAxes what is its own.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace taviro {

enum class ZoomBox { XStart = 0, XStop = 1, YLow = 2, YHigh = 3 };

// How a Y box takes the number typed once the focus leaves it: only the measure mode's format
// (Free), the mode's limits and format (Limited), or as typed.
enum class ZoomValues { Free, Limited, AsTyped };

// One function's zoom dialog, filled from its record. The pointers point into that record and
// are read when they are used; they must outlive the dialog.
struct ZoomAxes {
    int16_t function_code = 0;  // whose result window OK redraws
    // The X boxes on load, and whether they take input (a grey box shows that they do not).
    std::array<QString, 2> x_labels{QStringLiteral("Start value(X axis)="), QStringLiteral("Stop value(X axis)=")};
    std::array<QString, 2> x_texts{QStringLiteral("0"), QStringLiteral("0")};
    bool x_enabled = true;
    bool x_grey = false;
    // The X clamp when a box is left: inside *x_first..*x_last and x_least_span apart, written
    // in x_format. Null limits: the X boxes keep what is typed.
    const double* x_first = nullptr;
    const double* x_last = nullptr;
    float x_least_span = 0;
    QString x_format;
    // The Y rows follow the measure mode (0 ABS, 1 %T); null: the dialog serves no function.
    const int16_t* measure_mode = nullptr;
    ZoomValues y_values = ZoomValues::AsTyped;
    // The shown value range: the Y boxes on load, written by OK. Null: OK stores nothing.
    double* display_low = nullptr;
    double* display_high = nullptr;
    // OK's X range (the two X boxes' numbers); null: OK stores no X range.
    std::function<void(double start, double stop)> store_x;
};

// The measure mode that governs the Y rows; -1 when the dialog serves no function.
int16_t zoom_measure_mode(const ZoomAxes& axes);

// The four boxes' texts and the labels as the dialog shows them when it loads.
struct ZoomView {
    QString label[4] = {"Start value(X axis)=", "Stop value(X axis)=", "Low value(Y axis)=",
                        "High value(Y axis)="};
    QString text[4] = {"0", "0", "0", "0"};
    bool x_enabled = true;
    bool x_grey = false;
};
ZoomView zoom_view(const ZoomAxes& axes);

// The text a box holds after the focus left it; nothing when the box keeps its text.
// `texts` are the four boxes' current texts.
std::optional<QString> zoom_leave_box(const ZoomAxes& axes, ZoomBox box, const QString (&texts)[4]);

// The span message for the Y boxes, or empty when OK may store.
QString zoom_span_error(const ZoomAxes& axes, const QString& low, const QString& high);

// Writes the range of the boxes into the function's record (the X range only where it has one).
// Returns false when the dialog serves no function.
bool zoom_store(const ZoomAxes& axes, const QString (&texts)[4]);

}  // namespace taviro
