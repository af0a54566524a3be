#pragma once
// A data batch as the database holds it, and File > Save data of the current window, for
// comparing two saves of one window.

#include "core/function_module.h"
#include "core/shared_state.h"
#include "doubles/scripted_prompts.h"
#include "main/frmMain.h"
#include "platform/database.h"

#include <QAction>
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace taviro::test {

// The rows of data batch `name`, in order, as "type|set|number|value".
inline QStringList batch_rows(const QString& name)
{
    QSqlQuery q(Database::connection());
    q.prepare("SELECT ParaType, DataSet, ParaSeqNo, ParaValue FROM data WHERE BatchName = ? "
              "ORDER BY ParaType, DataSet, ParaSeqNo");
    q.addBindValue(name);
    QStringList rows;
    if (!q.exec())
        return rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString()}
                    .join('|');
    return rows;
}

// File > Save data of the current function's window as batch `name`: the rows it stored, or
// none where its rule finds nothing to save ("The data is empty!").
inline QStringList save_data_through_menu(frmMain& main, SharedState& state, ScriptedPrompts& prompts,
                                          const QString& name)
{
    const FunctionModule* module = function_module(state, state.current_function);
    if (!module || !module->data_empty || module->data_empty(state)) {
        prompts.expect(QStringLiteral("The data is empty!"));
        main.menu_action(QStringLiteral("mnuFileSaveD"))->trigger();
        return {};
    }
    prompts.expect_input(QStringLiteral("Key in a batch name"), name);
    main.menu_action(QStringLiteral("mnuFileSaveD"))->trigger();
    const QStringList rows = batch_rows(name);
    EXPECT_FALSE(rows.isEmpty()) << "nothing was saved";
    return rows;
}

}  // namespace taviro::test
