#pragma once
// The resampling walk: a curve stored one point per whole x unit (one nm of a spectrum) laid onto
// the 281 chart columns of a shown range of whole units. The screen chart, the derivative pane
// and the printed report all walk through here.

#include "chart_display.h"

namespace taviro {

// With at least as many units shown as columns, the unit a column shows. The screen rounds the
// column's position, start + span / 280 x c; the printed report rounds only its offset,
// start + round(span / 280 x c). From an odd start the two part at a half.
enum class NearestUnit { Position, Offset };
int column_unit(int start, int span, int column, NearestUnit rule);

// With fewer units shown than columns, the columns over which step n (from unit start + n to
// start + n + 1) is spread: round(n x 280 / span) to round((n + 1) x 280 / span).
struct ColumnSpan {
    int first = 0;
    int last = 0;
};
ColumnSpan step_columns(int span, int n);
// The value at column cs.first + j of a step from a to b: the straight line between them.
double step_value(double a, double b, int j, const ColumnSpan& cs);

// The whole walk over columns 0..280 of a shown range of `span` units from `start`: put(column,
// value) in column order. With fewer units than columns each step fills its columns by a
// straight line, so the column where two steps meet is put twice; otherwise each column takes
// the unit `rule` names. value_at(unit) is the stored point of a whole unit. A span of 0 or
// less puts nothing.
template <class ValueAt, class Put>
void resample_columns(int start, int span, NearestUnit rule, ValueAt&& value_at, Put&& put)
{
    if (span >= kLastColumn) {
        for (int c = 0; c < kChartColumns; ++c)
            put(c, value_at(column_unit(start, span, c, rule)));
        return;
    }
    for (int n = 0; n < span; ++n) {
        const ColumnSpan cs = step_columns(span, n);
        const double a = value_at(start + n);
        const double b = value_at(start + n + 1);
        for (int j = 0; j <= cs.last - cs.first; ++j) {
            const int c = cs.first + j;
            if (c > kLastColumn)
                break;
            put(c, step_value(a, b, j, cs));
        }
    }
}

}  // namespace taviro
