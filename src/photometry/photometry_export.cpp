// The photometry export: the result table as the sheet "Read data".
#include "photometry/photometry_export.h"

#include "core/shared_state.h"
#include "platform/text_table_model.h"

namespace taviro {

ExportSheet photometry_sheet(const TextTableModel& fgdData)
{
    return grid_export_sheet(QStringLiteral("Read data"), &fgdData, fgdData.rows() - 1);
}

QString photometry_export_excel(SharedState& state, const TextTableModel& fgdData)
{
    ExportOptions options;
    options.blank_name_message = QStringLiteral("The batch name is blank or operation canceled!");
    options.main_form = state.main_form;
    return export_sheets({photometry_sheet(fgdData)}, options);
}

}  // namespace taviro
