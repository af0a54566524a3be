// The batch chooser driven offscreen: listing per function and table, choosing, Delete and
// Delete all scoped to the current function, and what each way out hands back.
#include "storage_fixture.h"

#include <QTest>

namespace taviro::test {
namespace {

class Chooser : public StorageFixture {
protected:
    Chooser()
    {
        // Photometry data batches a, b, c; a parameter batch a; a spectrum data batch a.
        for (const char* name : {"c", "a", "b"})
            insert("data", name, "PHOTOMETRY");
        insert("parameter", "a", "PHOTOMETRY");
        insert("data", "a", "SPECTRUM");
        state.batch_kind = "D";
    }
    static void insert(const QString& table, const QString& name, const QString& fn)
    {
        for (int seq = 1; seq <= 2; ++seq) {
            if (table == "data")
                exec_sql("INSERT INTO data (BatchName,FunctionName,ParaSeqNo,ParaValue,ParaType) VALUES (?,?,?,'1','P')",
                         {name, fn, seq});
            else
                exec_sql("INSERT INTO parameter (BatchName,FunctionName,ParaSeqNo,ParaValue) VALUES (?,?,?,'1')",
                         {name, fn, seq});
        }
    }
    static QStringList listed(const DlgLoadData& d)
    {
        QStringList out;
        for (int r = 1; r < d.msgData->rows(); ++r)
            out << d.msgData->text(r, 0);
        return out;
    }
};

TEST_F(Chooser, ListsTheCurrentFunctionsBatchesOfOneTable)
{
    DlgLoadData d(state);
    EXPECT_EQ(d.windowTitle(), "Select a batch name");
    EXPECT_EQ(d.msgData->text(0, 0).trimmed(), "Batch Name");
    EXPECT_EQ(listed(d), QStringList({"a", "b", "c"}));
    EXPECT_EQ(state.batch_name, "a");  // the first name is chosen at once

    state.batch_kind = "d";  // only exactly "D" means table data
    state.batch_name.clear();
    DlgLoadData p(state);
    EXPECT_EQ(listed(p), QStringList({"a"}));

    state.current_function = FUNC_IDLE;
    DlgLoadData none(state);
    EXPECT_TRUE(listed(none).isEmpty());
}

TEST_F(Chooser, ClicksChooseNameRowsOnlyAndOnlyOkReturnsOne)
{
    on_chooser = [](DlgLoadData& d) {
        d.msgData_Click(3);
        d.msgData_Click(1);
        d.msgData_Click(0);  // the header chooses nothing
        d.OKButton_Click();
    };
    // The batches here hold two rows only: the chosen one is loaded and found damaged.
    prompts.expect("The batch is damaged and was not loaded.");
    storage.load_data_command();
    EXPECT_TRUE(chooser_shown);
    EXPECT_EQ(state.batch_kind, "D");
    EXPECT_EQ(state.batch_name, "a");
    EXPECT_EQ(main_form.panel_history(6).value(0), "Loading data, please wait...");

    // Cancel, the close box, or a handler that just closes it: no name, nothing loaded.
    const std::function<void(DlgLoadData&)> outs[] = {
        [](DlgLoadData& d) { d.msgData_Click(2); d.CancelButton_Click(); },
        [](DlgLoadData& d) { d.msgData_Click(2); d.close(); },
        [](DlgLoadData& d) { d.msgData_Click(2); },
    };
    for (const auto& out : outs) {
        main_form.panel_log.clear();
        on_chooser = out;
        storage.load_data_command();
        EXPECT_EQ(state.batch_name, "");
        EXPECT_TRUE(main_form.panel_log.empty());
    }
}

TEST_F(Chooser, KeysMoveTheChoiceWithTheHighlight)
{
    DlgLoadData d(state);
    d.show();
    d.msgData->setFocus();
    QTest::keyClick(d.msgData, Qt::Key_Down);
    EXPECT_EQ(d.chosen_name, "b");
    EXPECT_EQ(state.batch_name, "b");
}

TEST_F(Chooser, DeleteRemovesOnlyThisFunctionsBatchInThisTable)
{
    DlgLoadData d(state);
    d.msgData_Click(2);  // "b"
    prompts.expect("Are you sure to delete this batch name ?", PromptAnswer::Cancel);
    d.Command1_Click(0);
    EXPECT_EQ(listed(d), QStringList({"a", "b", "c"}));
    d.msgData_Click(1);  // "a"
    prompts.expect("Are you sure to delete this batch name ?");
    d.Command1_Click(0);
    EXPECT_EQ(listed(d), QStringList({"b", "c"}));
    EXPECT_EQ(d.chosen_name, "b");  // the first remaining name
    EXPECT_EQ(count("data WHERE BatchName='a' AND FunctionName='SPECTRUM'"), 2);
    EXPECT_EQ(count("parameter WHERE BatchName='a'"), 2);

    prompts.expect("Are you sure to delete entire batch ?");
    d.Command1_Click(1);
    EXPECT_TRUE(listed(d).isEmpty());
    EXPECT_EQ(count("data WHERE FunctionName='PHOTOMETRY'"), 0);
    EXPECT_EQ(count("data WHERE FunctionName='SPECTRUM'"), 2);
    EXPECT_EQ(count("parameter"), 2);
    // Nothing left: Delete asks nothing, OK hands back no name (not the one just deleted).
    d.Command1_Click(0);
    d.OKButton_Click();
    EXPECT_EQ(state.batch_name, "");
}

TEST_F(Chooser, DeletingTheLastNameThenOkLoadsNothing)
{
    state.batch_kind = "P";
    on_chooser = [this](DlgLoadData& d) {
        prompts.expect("Are you sure to delete this batch name ?");
        d.Command1_Click(0);
        d.OKButton_Click();
    };
    storage.load_parameter_command();
    EXPECT_EQ(state.batch_name, "");
    EXPECT_EQ(count("parameter"), 0);
    EXPECT_TRUE(host.calls.isEmpty());
}

}  // namespace
}  // namespace taviro::test
