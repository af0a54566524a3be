// Kinetics batches on the real database file through the main window: the rows written, the
// round trips into the real window and dialog, and damaged batches refused with the state kept.
#include "main/system_fixture.h"

#include "kinetic/dlgKinetic.h"
#include "kinetic/frmKinetic.h"
#include "kinetic/kinetic_module.h"

#include "chart/chart_picture.h"
#include "core/batch_values.h"
#include "core/codes.h"
#include "core/database_access.h"
#include "platform/grid.h"
#include "storage/batch_storage.h"

#include <QLineEdit>

namespace taviro::test {
namespace {

class KineticBatch : public SystemFixture {
protected:
    void SetUp() override
    {
        SystemFixture::SetUp();
        kinetic_module().register_windows(state, main->forms());
        k.skip_dialog_once = true;
        main->mnuFuncKinetic_Click();
        w = qobject_cast<frmKinetic*>(main->forms().loaded("frmKinetic"));
        ASSERT_NE(w, nullptr);
    }

    // A trace, two output rows (the second marked X) and report texts typed into the dialog.
    void result()
    {
        for (int i = 0; i <= 280; ++i)
            k.org_data[i] = 0.1 + i / 1000.0 + 1.0 / 3.0;
        const QStringList rows[2] = {{" 1  V", "500.00nm", "0.123A", "0.6000", "0.6000"},
                                     {" 2  X", "500.00nm", "0.130A", "0.5990", "1.1980"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 5; ++c)
                w->fgdValley->set_text(r + 1, c, rows[r][c]);
        state.valley_rows[0].selected = true;
        state.valley_rows[1].selected = false;
        k.sample_count = 2;
        k.run_count = 2;
        k.sampling_number = 7;
        k.lag_time = 5;
        k.factor = 2;
        auto* d = qobject_cast<dlgKinetic*>(main->forms().ensure_loaded("dlgKinetic"));
        ASSERT_NE(d, nullptr);
        d->txtReport[0]->setText("O'Brien lab");
    }
    void save(bool data, const QString& name)
    {
        data ? main->storage().data_save(name) : main->storage().parameter_save(name);
    }
    void load(bool data, const QString& name)
    {
        data ? main->storage().data_load(name) : main->storage().parameter_load(name);
    }
    QStringList values(const QString& where)
    {
        const Recordset rs = open_recordset("SELECT ParaValue FROM " + where + " ORDER BY ParaSeqNo");
        QStringList out;
        for (int i = 0; i < rs.record_count(); ++i)
            out << rs.value(i, 0).toString();
        return out;
    }
    frmKinetic* window() { return qobject_cast<frmKinetic*>(main->forms().loaded("frmKinetic")); }

    KineticState& k = state.kinetic_state;
    frmKinetic* w = nullptr;
};

TEST_F(KineticBatch, DataBatchRowsAndRoundTrip)
{
    result();
    save(true, "run1");
    const QStringList p = values("data WHERE ParaType='P' AND BatchName='run1'");
    ASSERT_EQ(p.size(), 20);
    EXPECT_EQ(p.mid(0, 5), (QStringList{"500", "7", "5", "15", "0"}));
    EXPECT_EQ(p[7], "2");
    EXPECT_EQ(p[8], "None");
    EXPECT_EQ(p[10], "O'Brien lab");
    const QStringList d = values("data WHERE ParaType='D' AND BatchName='run1'");
    ASSERT_EQ(d.size(), 281);
    EXPECT_EQ(d[280], double_text(k.org_data[280]));
    EXPECT_EQ(values("data WHERE ParaType='V' AND BatchName='run1'"),
              (QStringList{"500.00nm", "0.123A", "0.6000", "0.6000", "500.00nm", "0.130A", "0.5990", "1.1980"}));
    EXPECT_EQ(values("parameter WHERE BatchName='run1'").size(), 0);

    const std::array<double, 281> trace = k.org_data;
    modal_shown.clear();
    k = KineticState{};
    k.rate_time = 60;
    load(true, "run1");
    ASSERT_EQ(state.current_function, FUNC_KINETIC);
    EXPECT_TRUE(modal_shown.isEmpty());
    frmKinetic* loaded = window();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(k.org_data, trace);
    EXPECT_EQ(k.sampling_number, 7);
    EXPECT_EQ(k.report_text[0], "O'Brien lab");
    EXPECT_EQ(k.run_count, 2);
    EXPECT_EQ(k.sample_count, 2);
    EXPECT_EQ(loaded->fgdValley->text(2, 0), " 2  V");
    EXPECT_TRUE(state.valley_rows[1].selected);
    EXPECT_EQ(loaded->fgdValley->text(2, 4), "1.1980");
    // The fit comes from the stored trace: a slope of 0.001 ABS per point.
    EXPECT_EQ(k.peak_row_count, 7);
    EXPECT_NEAR(k.dabs_dt, 60 * 0.001 * 210 / 15, 1e-3);
    EXPECT_NEAR(k.dc_dt, 2 * k.dabs_dt, 1e-5);
    EXPECT_TRUE(loaded->picKinetic->linTrack[0].visible);
    EXPECT_EQ(main->panel_text(6), "Load data completed!");
    auto* d2 = qobject_cast<dlgKinetic*>(main->forms().ensure_loaded("dlgKinetic"));
    EXPECT_EQ(d2->txtReport[0]->text(), "O'Brien lab");
}

TEST_F(KineticBatch, StoppedRunWithoutOutputRowsAndParameterBatch)
{
    k.run_count = 0;
    prompts.expect("The data is empty!");
    main->storage().save_data_command();

    result();
    k.sample_count = 0;
    k.run_count = 1;
    save(true, "stopped");
    EXPECT_TRUE(values("data WHERE ParaType='V' AND BatchName='stopped'").isEmpty());
    load(true, "stopped");
    EXPECT_EQ(k.sample_count, 0);
    EXPECT_EQ(k.run_count, 0);
    EXPECT_EQ(window()->fgdValley->text(1, 0), "");

    save(false, "setup");
    const QStringList p = values("parameter WHERE BatchName='setup'");
    EXPECT_EQ(p, values("data WHERE ParaType='P' AND BatchName='stopped'"));
    k.lag_time = 40;
    modal_shown.clear();
    load(false, "setup");
    EXPECT_EQ(modal_shown, QStringList{"dlgKinetic"});  // the dialog opens on the loaded values
    EXPECT_EQ(k.lag_time, 5);
    EXPECT_EQ(k.sample_count, 0);
    EXPECT_EQ(k.org_data[100], 0.0);  // the window was cleared
}

TEST_F(KineticBatch, DamagedBatchesAreRefusedWithTheStateKept)
{
    result();
    save(true, "good");
    const struct {
        const char* name;
        const char* damage;
    } cases[] = {
        {"short trace", "DELETE FROM data WHERE BatchName='short trace' AND ParaType='D' AND ParaSeqNo=281"},
        {"odd cells", "DELETE FROM data WHERE BatchName='odd cells' AND ParaType='V' AND ParaSeqNo=8"},
        {"one point", "UPDATE data SET ParaValue='1' WHERE BatchName='one point' AND ParaType='P' AND ParaSeqNo=2"},
        {"no rate", "UPDATE data SET ParaValue='abc' WHERE BatchName='no rate' AND ParaType='P' AND ParaSeqNo=4"},
        {"bad point", "UPDATE data SET ParaValue='x' WHERE BatchName='bad point' AND ParaType='D' AND ParaSeqNo=9"},
        {"lost row", "DELETE FROM data WHERE BatchName='lost row' AND ParaType='P' AND ParaSeqNo=20"},
    };
    for (const auto& c : cases) {
        save(true, c.name);
        ASSERT_TRUE(exec_sql(c.damage).ok) << c.name;
    }
    k.org_data.fill(0.25);
    k.lag_time = 9;
    for (const auto& c : cases) {
        prompts.expect("The batch is damaged");
        load(true, c.name);
        EXPECT_EQ(k.lag_time, 9) << c.name;
        EXPECT_EQ(k.org_data[10], 0.25) << c.name;
        EXPECT_EQ(k.sample_count, 2) << c.name;
    }
    EXPECT_TRUE(prompts.unmet().isEmpty());
}

}  // namespace
}  // namespace taviro::test
