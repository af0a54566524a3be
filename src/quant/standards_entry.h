#pragma once
// Rules the parameter dialogs' standards entry shares: the unit list, the standards table's row
// labels and the whole standard number from 1 to 20.

#include <QString>
#include <QStringList>

namespace taviro {

class TextTableModel;

// What the dialogs keep: the wavelength box 330..1100 nm, on OK a standard's concentration within
// 0..30000 and quantitation's keyed-in absorbance within 0..3. The batch loaders check the same,
// but for keyed-in absorbances, which read standards turn into.
inline constexpr double kStandardsLowestNm = 330;
inline constexpr double kStandardsHighestNm = 1100;
inline constexpr double kStandardConcMin = 0;
inline constexpr double kStandardConcMax = 30000;
inline constexpr double kKeyedAbsMin = 0;
inline constexpr double kKeyedAbsMax = 3;

bool standard_conc_in_range(double conc);
bool keyed_abs_in_range(double abs);
// OK's refusals of a value out of those ranges, with their second line "Please key in again.":
// "The Conc. number must >=0 or <=30000!", "The Abs number must >=0.000 or <=3.000!".
QString conc_range_refusal();
QString abs_range_refusal();

// The fifteen concentration units, "None" first and "ng/mL" last.
const QStringList& concentration_units();

// Row label of standard i in the dialogs' standards table: "Std 3".
QString standards_row_label(int i);

// The text the standard number box must show for `text`: "1" below 1, "20" above 20, and a
// number that is not plain digits ("3.5", "7abc", " 5") as its value rounded halves to even;
// `text` itself when it already is a whole number from 1 to 20.
QString standard_number_text(const QString& text);

// Empties the standards table and lays it out for n standards: n + 1 rows, "No." over the row
// labels, and `headings` over the columns from 1 on.
void lay_out_standards_table(TextTableModel& table, int n, const QStringList& headings);

}  // namespace taviro
