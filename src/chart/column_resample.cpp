// The resampling walk's column arithmetic.

#include "column_resample.h"

#include "core/format.h"

namespace taviro {

int column_unit(int start, int span, int column, NearestUnit rule)
{
    if (rule == NearestUnit::Offset)
        return start + round_to_long(span / 280.0 * column);
    return round_to_long(start + (span / 280.0 * column));
}

ColumnSpan step_columns(int span, int n)
{
    // For span 100, f is 2.8 and step 1 runs from column 3 to 6; step 2 starts at 6 again.
    const double f = 280.0 / span;
    return {int(round_to_long(n * f)), int(round_to_long((n + 1) * f))};
}

double step_value(double a, double b, int j, const ColumnSpan& cs)
{
    // From 10 to 16 over columns 3 to 6, j = 1 gives 12.
    return a + j * (b - a) / (cs.last - cs.first);
}

}  // namespace taviro
