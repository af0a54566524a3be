#pragma once
// The real main window with every window registered on a fresh database file: photometry
// measured once, and File > Save data, Save parameter, Load data and Load parameter as the
// operator uses them, the chooser taking the batch the test names.

#include "system_fixture.h"

#include "core/database_access.h"
#include "photometry/dlgPhotometry.h"
#include "platform/database.h"
#include "storage/DlgLoadData.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace taviro::test {

class BatchSaveFixture : public SystemFixture {
protected:
    BatchSaveFixture() : SystemFixture(true) {}

    // Photometry chosen with `report` as its laboratory line, and one Read measured.
    void measure(const QString& report)
    {
        main->show();
        modal_answer = [this, report](QDialog* dialog) {
            if (auto* setup = qobject_cast<dlgPhotometry*>(dialog)) {
                setup->txtReport[0]->setText(report);
                setup->cmdOk->click();
            } else if (auto* chooser = qobject_cast<DlgLoadData*>(dialog)) {
                pick_batch(load_name)(chooser);
            }
            return dialog->result();
        };
        main->select_function(FUNC_PHOTOMETRY);
        main->tbToolBar_ButtonClick("Read");
        ASSERT_TRUE(run([&] { return state.photometry_state.reading_count >= 1 && main->toolbar_button_enabled(3); },
                        20000));
    }

    // File > Save data (`data`) or Save parameter, the name typed at the prompt.
    void save(bool data, const QString& name)
    {
        prompts.expect_input(QStringLiteral("Key in a batch name"), name);
        data ? main->mnuFileSaveD_Click() : main->mnuFileSaveP_Click();
    }

    // File > Load data (`data`) or Load parameter, batch `name` taken in the chooser.
    void load(bool data, const QString& name)
    {
        load_name = name;
        data ? main->mnuFileOpenD_Click() : main->mnuFileOpenP_Click();
    }

    static int rows_of(const QString& table, const QString& name)
    {
        const Recordset rs = open_recordset(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BatchName=?").arg(table), {name});
        return rs.ok() ? rs.value(0, 0).toInt() : -1;
    }

    static void pragma(const QString& statement)
    {
        QSqlQuery q(Database::connection());
        ASSERT_TRUE(q.exec(statement)) << qPrintable(statement);
    }

    QString load_name;
};

}  // namespace taviro::test
