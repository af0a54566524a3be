// A photometry result table stored as a data batch and loaded back through the storage frame
// and the photometry registration, with no window at all: the table is a bare model.
#include "fakes.h"

#include "core/codes.h"
#include "core/database_access.h"
#include "core/defaults.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "photometry/photometry_module.h"
#include "platform/database.h"
#include "doubles/scripted_prompts.h"
#include "platform/text_table_model.h"
#include "storage/batch_storage.h"
#include "storage/storage_host.h"
#include "support/test_env.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace taviro::test {
namespace {

// A result window that is no widget: only its table.
class TableOnlyWindow : public ResultWindow {
public:
    // Column 0 holds the row label and columns 1 and 2 the two wavelengths the test uses, hence
    // three columns.
    TextTableModel table{20, 3};
    int cleared = 0;
    void clear_form() override
    {
        ++cleared;
        table.clear_texts();
    }
    TextTableModel* result_table() override { return &table; }
    // No widget backs this window, so the load has to do its work through result_table() and
    // clear_form() alone.
    QWidget* widget() override { return nullptr; }
};

// The main window's part, without windows: selecting makes the function current.
class NoWindows : public StorageHost, public Forms {
public:
    explicit NoWindows(SharedState& state) : state_(state) {}
    void select_function(int16_t code) override
    {
        // Storage reads the function from the shared state, so selecting has to change it there;
        // the list keeps each code for the test to check.
        state_.current_function = code;
        selected << code;
    }
    ResultWindow* result_window(int16_t code, bool) override { return code == FUNC_PHOTOMETRY ? &window : nullptr; }
    SystemSetupProcs* system_setup() override { return nullptr; }
    void hide_wait_window() override {}

    TableOnlyWindow window;
    QList<int16_t> selected;

private:
    SharedState& state_;
};

class ModelRoundTrip : public ::testing::Test {
protected:
    ModelRoundTrip()
    {
        // A database left open by an earlier test is closed first, so that the fresh folder's file
        // is the one in use.
        Database::close();
        // EXPECT, because googletest's ASSERT macros return from the function and do not compile
        // in a constructor.
        EXPECT_TRUE(Database::open(fresh_folder("model") + "/Taviro_Dorvik.db"));
        set_default_parameters(state);
        state.main_form = &main_form;
        state.forms = &host;
        state.modules = &modules;
        state.current_function = FUNC_PHOTOMETRY;
    }
    ~ModelRoundTrip() override { Database::close(); }
    void TearDown() override { expect_prompts_settled(prompts); }

    ScriptedPrompts prompts;
    FunctionModules modules{&photometry_module()};
    // Declared before main_form, host and storage, which are built on this object; members are
    // destroyed in reverse order, so it outlives them.
    SharedState state;
    FakeMainForm main_form{&state};
    NoWindows host{state};
    BatchStorage storage{state, host};
};

TEST_F(ModelRoundTrip, PhotometryTableComesBackWithoutAWidget)
{
    // Counted before any storage call, so a widget created by the save or the load and still alive
    // at the end shows up as a difference.
    const qsizetype widgets_before = QApplication::allWidgets().size();
    PhotometryState& p = state.photometry_state;
    p.wavelength_count = 2;
    p.wavelength[0] = 450;
    p.wavelength[1] = 650;
    p.report_text[0] = "Lab without windows";
    TextTableModel& table = host.window.table;
    const QStringList values = {"0.101", "0.202", "0.303", "0.404", "0.505"};
    for (int k = 0; k < values.size(); ++k) {
        // Two readings share a row: k = 0 and 1 go to row 1, and k = 4 goes alone to row 3, column
        // 1, which leaves the last cycle half filled. The X in the label comes back as V, so
        // labels are rebuilt by the load and not stored.
        table.set_text(k / 2 + 1, 0, QString(" %1  X").arg(k / 2 + 1));
        table.set_text(k / 2 + 1, k % 2 + 1, values[k]);
    }
    p.reading_count = int16_t(values.size());
    ASSERT_FALSE(storage.data_empty());

    storage.data_save("bare");
    EXPECT_EQ(main_form.panels[6], "Save data completed!");
    const Recordset rs = open_recordset("SELECT ParaValue FROM data WHERE ParaType='D' ORDER BY ParaSeqNo");
    ASSERT_EQ(rs.record_count(), 5);
    EXPECT_EQ(rs.value(4, 0).toString(), "0.505");
    // With two wavelengths the first report text is parameter row 9: one row for the count, two
    // for the wavelengths and five for the settings between them come before it.
    const Recordset report = open_recordset("SELECT ParaValue FROM data WHERE ParaType='P' AND ParaSeqNo=9");
    EXPECT_EQ(report.value(0, 0).toString(), "Lab without windows");

    // Cleared on the table itself and not through clear_form(), so the one clear counted below
    // comes from the load.
    table.clear_texts();
    p.reading_count = 0;
    // A wrong count on purpose: with one wavelength the five texts would be laid out one to a row,
    // so the load must restore the 2 before it fills the table.
    p.wavelength_count = 1;
    EXPECT_TRUE(storage.data_empty());
    storage.data_load("bare");

    EXPECT_EQ(host.selected, QList<int16_t>{FUNC_PHOTOMETRY});
    EXPECT_EQ(host.window.cleared, 1);
    EXPECT_EQ(p.wavelength_count, 2);
    EXPECT_EQ(p.reading_count, 5);
    for (int k = 0; k < values.size(); ++k)
        EXPECT_EQ(table.text(k / 2 + 1, k % 2 + 1), values[k]) << k;
    EXPECT_EQ(table.text(1, 0), " 1  V");
    EXPECT_EQ(table.text(3, 0), " 3  V");
    EXPECT_EQ(main_form.calls.last(), "toolbar_enable_end_of_run");
    EXPECT_EQ(main_form.panels[6], "Load data completed!");
    EXPECT_EQ(QApplication::allWidgets().size(), widgets_before);
}

}  // namespace
}  // namespace taviro::test
