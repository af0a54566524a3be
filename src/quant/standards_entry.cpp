// The standards entry rules of the parameter dialogs.

#include "standards_entry.h"

#include "platform/text_table_model.h"

#include "core/format.h"

#include <QRegularExpression>

namespace taviro {

// Holds the rules for keying in standards: the unit list, the limits, the refusal texts and the
// clean-up of the standard number, and lays out the table the standards go into. Each range check
// and its refusal text read the same constants, so a changed limit shows in both.
const QStringList& concentration_units()
{
    static const QStringList units{"None", "G/dL",  "U/L",  "G/L",    "ug/dL",  "ABS",    "mg/dL", "OD",
                                   "mABS", "U/mL", "ug/mL", "mEq/L", "mmol/L", "umol/L", "ng/mL"};
    return units;
}

bool standard_conc_in_range(double conc)
{
    // A NaN fails both comparisons and so counts as out of range.
    return conc >= kStandardConcMin && conc <= kStandardConcMax;
}

bool keyed_abs_in_range(double abs)
{
    return abs >= kKeyedAbsMin && abs <= kKeyedAbsMax;
}

QString conc_range_refusal()
{
    return QStringLiteral("The Conc. number must >=%1 or <=%2!\r\nPlease key in again.")
        .arg(number_text(kStandardConcMin), number_text(kStandardConcMax));
}

QString abs_range_refusal()
{
    const QString pattern = QStringLiteral("0.000");
    return QStringLiteral("The Abs number must >=%1 or <=%2!\r\nPlease key in again.")
        .arg(format_number(kKeyedAbsMin, pattern), format_number(kKeyedAbsMax, pattern));
}

QString standards_row_label(int i)
{
    return QStringLiteral("Std ") + QString::number(i);
}

QString standard_number_text(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const double v = val(text);
    if (v < 1)
        return QStringLiteral("1");
    if (v > 20)
        return QStringLiteral("20");
    // The value is within 1..20 here, so rounding cannot leave that range: "3.5" gives "4" and
    // "2.5" gives "2".
    if (!digits.match(text).hasMatch())
        return QString::number(round_to_long(v));
    return text;
}

void lay_out_standards_table(TextTableModel& table, int n, const QStringList& headings)
{
    table.clear_texts();
    table.set_text(0, 0, QStringLiteral("No."));
    table.set_rows(n + 1);
    for (int i = 1; i < table.rows(); ++i)
        table.set_text(i, 0, standards_row_label(i));
    // Column 0 belongs to the row labels, so headings[0] goes over column 1.
    for (int c = 0; c < headings.size(); ++c)
        table.set_text(0, c + 1, headings[c]);
}

}  // namespace taviro
