// The go-to-wavelength window's input rules.
#include "lambda_calc.h"

#include "core/format.h"

#include <algorithm>
#include <cmath>

namespace taviro {

// Text is cut first and limited second, so "1100.9" gives 1100 and "12" gives 330. The limiting is
// done on the double: a huge typed number is already inside the range when it is cast to int.
int lambda_wavelength_limited(const QString& text)
{
    const double whole = std::trunc(val(text));
    return static_cast<int>(std::clamp(whole, double(lambda_min_nm), double(lambda_max_nm)));
}

LambdaWavelengthInput lambda_wavelength_left(const QString& typed, const QStringList& list)
{
    const double typed_value = val(typed);
    LambdaWavelengthInput result;
    result.wavelength = lambda_wavelength_limited(typed);
    result.text = QString::number(result.wavelength);
    // Entries are compared with the uncut value: "500.7" beside an entry "500" still asks for
    // adding, though the box then shows "500".
    result.add_to_list = std::none_of(list.begin(), list.end(),
                                      [&](const QString& entry) { return val(entry) == typed_value; });
    return result;
}

double lambda_factor_value(const QString& text)
{
    // Going through the three-decimal text rounds the value; unlike lambda_factor_left, it sets no
    // limits here.
    return val(format_number(val(text), "0.000"));
}

QString lambda_factor_left(const QString& text)
{
    return format_number(std::clamp(val(text), 0.0, 10000.0), "0.000");
}

}  // namespace taviro
