#pragma once
// Curve arithmetic: ((K1 x curve A) op1 (K2 x curve B)) op2 K3 into a new stored curve.

#include <QString>
#include <cstdint>

namespace taviro {

struct SharedState;

// What the operator typed or chose, as the window's boxes hold it.
struct ArithmeticInput {
    QString curve_a = "1";
    QString curve_b = "1";
    QString k1 = "1.000";
    QString k2 = "1.000";
    QString k3 = "1.000";
    QString op1 = "+";
    QString op2 = "+";
};

// The number of the new curve, or 0 with the refusal's text in `message` (title "Warning").
struct ArithmeticOutcome {
    int16_t curve = 0;
    QString message;
};

// Refused, with nothing changed: 20 curves stored already, a curve number outside
// 1..curve_count (rows above curve_count hold stale data), a constant that is not a number,
// an operator other than "+", "-", "*", a result that is not a finite number ("The result is too
// large!"). Otherwise the new curve n = curve_count + 1 gets the
// result over the scanned columns (0 elsewhere), state 2, and becomes the active curve. The
// constants are used with three decimals at most. The caller copies row n to the measured
// copy and redraws.
ArithmeticOutcome combine_curves(SharedState& state, const ArithmeticInput& input);

}  // namespace taviro
