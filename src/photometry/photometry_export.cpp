// The photometry export: the result table as the sheet "Read data".
#include "photometry/photometry_export.h"

#include "core/shared_state.h"
#include "platform/text_table_model.h"

namespace taviro {

ExportSheet photometry_sheet(const TextTableModel& fgdData)
{
    ExportSheet sheet;
    sheet.name = QStringLiteral("Read data");
    sheet.font_size = 9;
    for (int r = 0; r < fgdData.rows(); ++r) {
        QStringList row;
        for (int c = 0; c < fgdData.cols(); ++c)
            row << fgdData.text(r, c);
        sheet.rows.push_back(row);
    }
    return sheet;
}

QString photometry_export_excel(SharedState& state, const TextTableModel& fgdData)
{
    ExportOptions options;
    options.blank_name_message = QStringLiteral("The batch name is blank or operation canceled!");
    options.main_form = state.main_form;
    return export_sheets({photometry_sheet(fgdData)}, options);
}

}  // namespace taviro
