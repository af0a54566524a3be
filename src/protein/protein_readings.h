#pragma once
// One replicate reading into the protein tables, as the result window's show_data writes it:
// the standards' means into the record, the samples' concentrations, means and %CV. Every
// number is read back from the cell text, so later steps work on the values as shown.

#include <cstdint>
#include <optional>

namespace taviro {

class TextTableModel;
struct ProteinState;

// Rows the samples table may count (its row counter is 16-bit).
inline constexpr int kSampleRowLimit = 32767;

// A standard replicate (`reading_standards`): the absorbance into column 2 of the next row;
// when that was the standard's last replicate, the mean of its replicates into its "Avg" row and
// into standard_abs of the standard named in the row's label. Counts standards_read and
// standard_row_count. True when the reading completed a standard.
bool record_standard_reading(ProteinState& p, TextTableModel& fgdData, double absorbance);

// The standards' mean absorbances as the standards table shows them, for the fit of rows a batch
// brought back: the ABS cell of each "Avg" row in use into standard_abs of the standard its label
// names. A standard without a filled "Avg" row keeps what the record holds. Returns how many
// standards the table shows a mean for.
int standard_means_from_table(ProteinState& p, const TextTableModel& fgdData);

// True once every replicate of every standard is read.
bool standards_all_read(const ProteinState& p);

// The concentration of a sample absorbance A by fit type: 1: Ka*A; 2: Ka*A + Kb;
// 3: Ka*A² + Kb*A; 4: Ka*A² + Kb*A + Kc; nullopt for another fit type.
std::optional<double> sample_conc(const ProteinState& p, double A);

// True when another sample might not fit below the row limit: sample_row_count + Rs + 4 > 32767.
bool sample_table_full(const ProteinState& p);

// A sample replicate: its absorbance and concentration (empty for an unknown fit type) into the
// next row with its label; after the sample's last replicate its "Avg" row with the means and,
// with three or more replicates, the %CV of the concentrations about their shown mean. Then the
// table gets sample_row_count + Rs + 2 rows. Writes nothing and returns false when the table
// is full.
bool record_sample_reading(ProteinState& p, TextTableModel& fgdSample, double absorbance);

}  // namespace taviro
