#pragma once
// The protein result window's tables: their empty shape when the window loads, the row labels
// of replicates and means, and the preparation of a run from the dialog's standards table.

#include <QString>
#include <QStringList>
#include <array>

namespace taviro {

class TextTableModel;
struct ProteinState;

// What the dialog keeps of the replicate numbers and the hidden delay box, and the batch loader
// with it.
inline constexpr int kProteinReplicatesMin = 1;
inline constexpr int kProteinReplicatesMax = 5;
inline constexpr int kProteinDelayMin = 0;
inline constexpr int kProteinDelayMax = 50;  // s

// Label of replicate r of standard or sample s: each number in sign-place text, " 2- 3".
QString replicate_label(int s, int r);
// Label of the mean row of standard or sample s: "Avg2".
QString average_label(int s);

// init_data_area: fgdData 121 rows by 6 columns ("No.", "Conc.", "ABS", "Cal-Conc.", "Diff",
// "%CV"), fgdSample 3 rows by 4 ("No.", "ABS", "Conc.", "%CV"); emptied but for the headings;
// fgdData columns 1 and 3 and fgdSample column 2 1500 twips wide. And no run: row counts and the
// standards read 0, no standard to read, no curve (coefficients, R² and the standards' mean
// absorbances 0), the ABS and difference axes back to their first ranges.
void protein_init_data_area(ProteinState& p, TextTableModel& fgdData, TextTableModel& fgdSample);

// The longest texts each column can hold, for the columns whose width follows their texts (an
// empty list: the column keeps its width): the row labels of 20 standards of 5 replicates and of
// as many samples as the table takes, absorbances from -0.300 to 4.500, differences down to
// -30000.000 (a curve that reads 0 for the highest concentration the dialog takes) and %CV with
// three whole digits and a sign.
std::array<QStringList, 6> protein_data_column_texts();
std::array<QStringList, 4> protein_sample_column_texts();

// clear_form on the record and the tables (the window draws and sets the toolbar): a new run that
// holds nothing of the one before, no run as init_data_area leaves it; fgdSample Rs + 2 rows with
// its headings; fgdData (R + 1) x n + 1 rows, each standard's R replicate rows then its "Avg" row,
// the standard's concentration (the leading number of row s of the dialog's standards table, ""
// for a row the table does not have) in column 1 of all of them; `reading_standards` set; the
// concentration axis from 0 to the largest concentration. `standards` may be null (every
// concentration 0).
void protein_clear_form(ProteinState& p, const TextTableModel* standards, TextTableModel& fgdData,
                        TextTableModel& fgdSample);

// The cells reload_parameter gives the dialog's standards table from the record: row s, column 1,
// the concentration of standard s as general number text. Cells the table does not have are left
// out.
void fill_protein_standards_from_record(const ProteinState& p, TextTableModel& standards);

// The run the stored parameters prepare, as OK with the dialog unchanged does: protein_clear_form
// from fill_protein_standards_from_record. The window's load runs it, so a window chosen again
// shows all it holds.
void protein_start_from_record(ProteinState& p, TextTableModel& fgdData, TextTableModel& fgdSample);

// What "Clear data" must refuse before protein_clear_form: OK's concentration message when a
// concentration it would copy (rows 1 to the stored standard number) lies out of range; "" when
// none does.
QString protein_clear_refusal(const ProteinState& p, const TextTableModel* standards);

}  // namespace taviro
