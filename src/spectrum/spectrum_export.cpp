// The spectrum export: mark tables and shown curves as sheets.
#include "spectrum_export.h"

#include "frmSpectrum.h"

#include "core/format.h"
#include "core/shared_state.h"
#include "platform/grid.h"

#include <algorithm>

namespace taviro {

// Builds the export from two sources: the mark tables come from the window's grids, cut to the row
// counts in the spectrum state, and the curve sheets come straight from the stored spectra.
// spectrum_export_excel gathers both and hands the finished sheets to the shared export.
std::vector<ExportSheet> spectrum_sheets(const SharedState& state, const TextTableModel& fgdTrack,
                                         const TextTableModel& fgdPeak, const TextTableModel& fgdValley)
{
    const SpectrumState& p = state.spectrum_state;
    std::vector<ExportSheet> sheets;
    sheets.push_back(grid_export_sheet(QStringLiteral("Valley data"), &fgdValley, p.valley_row_count));
    sheets.push_back(grid_export_sheet(QStringLiteral("Peak data"), &fgdPeak, p.peak_row_count));
    sheets.push_back(grid_export_sheet(QStringLiteral("Track data"), &fgdTrack, p.track_row_count));

    // Uses the scan parameters rather than scan_start and scan_stop, so the 10 nm margins are left
    // out: 400..500 gives 101 rows per curve.
    const int first = round_to_long(p.start_wavelength);
    const int last = round_to_long(p.stop_wavelength);
    const QString format = p.measure_mode == 1 ? QStringLiteral("###.00") : QStringLiteral("###.0000");
    int k = 0;
    const int count = std::min<int>(p.curve_count, 20);
    for (int i = 1; i <= count; ++i) {
        if (p.curve_state[size_t(i)] != 1 && p.curve_state[size_t(i)] != 2)
            continue;
        ExportSheet sheet;
        // The number counts shown curves only, so curves 2 and 5 become "Read data1" and "Read
        // data2".
        sheet.name = QStringLiteral("Read data") + QString::number(++k);
        sheet.font_size = 9;
        sheet.column_formats = {QString(), format};
        for (int w = first; w <= last; ++w) {
            const int column = w - kGridFirstNm;
            // A wavelength off the grid still gets its row, with the value 0, so all curve sheets
            // have the same length.
            const double value = column >= 0 && column < kGridPoints
                                     ? state.spectra[size_t(i)][size_t(column)]
                                     : 0.0;
            sheet.rows.push_back({QString::number(w) + QStringLiteral("nm"), format_number(value, format)});
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

QString spectrum_export_excel(SharedState& state, const frmSpectrum& window)
{
    // All three grids are dereferenced below, so if one is missing nothing is exported and the
    // result is an empty text.
    if (!window.fgdTrack || !window.fgdPeak || !window.fgdValley)
        return {};
    ExportOptions options;  // no blank-name box: a blank name ends the export silently
    options.main_form = state.main_form;
    return export_sheets(spectrum_sheets(state, window.fgdTrack->table(), window.fgdPeak->table(),
                                         window.fgdValley->table()),
                         options);
}

}  // namespace taviro
