// A Zero or Read that its function refuses before it begins, through the toolbar with the real
// registrations: photometry's loaded batch of 1000 readings, kinetics' 100 samples answered
// Cancel. The box comes while panel 6 says what it said before, never "Preparing...", and
// nothing is measured.
#include "system_fixture.h"

#include "batch_rows.h"

#include "core/database_access.h"

#include <ostream>

namespace taviro::test {
namespace {

// A row of kRefusals carries one case through the test: the function with `code` is opened and
// brought to its limit, then the `key` button is clicked and `box` is answered with `answer`. The
// route and counts noted before the click must be the same after it. `name` becomes part of the
// test's name, so it has to be unique and hold only letters, digits or underscores.
struct Refusal {
    const char* name;
    int16_t code;
    const char* key;  // the toolbar's button
    const char* box;
    PromptAnswer answer;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal;
// otherwise a failing case is printed as raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

const char* const kFull = "The number of readings has reached 1000, the run is stopped.";

const Refusal kRefusals[] = {
    {"PhotometryReadOnAFullBatch", FUNC_PHOTOMETRY, "Read", kFull, PromptAnswer::Ok},
    {"PhotometryZeroOnAFullBatch", FUNC_PHOTOMETRY, "Zero", kFull, PromptAnswer::Ok},
    {"KineticsReadOnAHundredSamples", FUNC_KINETIC, "Read", "Data number >100, restart from 1 ?",
     PromptAnswer::Cancel},
};

class ReadRefused : public SystemFixture, public ::testing::WithParamInterface<Refusal> {
protected:
    ReadRefused() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        on_line_after_start_up();
    }

    const FunctionCase& function(int16_t code)
    {
        for (const FunctionCase& f : kFunctionCases)
            if (f.code == code)
                return f;
        // A code missing from the table yields the first case, so callers must pass one that is
        // listed.
        return kFunctionCases[0];
    }

    // Photometry with a batch of 1000 readings loaded: one reading saved, its batch copied to
    // 1000 readings in the file, and loaded through the File menu.
    void load_full_photometry_batch()
    {
        ASSERT_NO_FATAL_FAILURE(run_once(function(FUNC_PHOTOMETRY)));
        ASSERT_FALSE(save_data_through_menu(*main, state, prompts, QStringLiteral("One")).isEmpty());
        // The rows of types other than 'D' are copied once, as they are; the 'D' rows are left to
        // the next statement, which renumbers them.
        ASSERT_TRUE(exec_sql(QStringLiteral("INSERT INTO data (BatchName,FunctionName,ParaSeqNo,ParaValue,ParaType,"
                                            "DataSet) SELECT 'Full',FunctionName,ParaSeqNo,ParaValue,ParaType,DataSet "
                                            "FROM data WHERE BatchName='One' AND ParaType<>'D'")));
        // The recursive n starts at 1 and adds one while i < 1000, so it ends at 1000. Joined with
        // the first 'D' reading of One, it gives the same value under sequence numbers 1 to 1000.
        ASSERT_TRUE(exec_sql(QStringLiteral(
            "INSERT INTO data (BatchName,FunctionName,ParaSeqNo,ParaValue,ParaType,DataSet) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "SELECT 'Full',d.FunctionName,n.i,d.ParaValue,'D',d.DataSet FROM data d, n "
            "WHERE d.BatchName='One' AND d.ParaType='D' AND d.ParaSeqNo=1")));
        open_batch(true, QStringLiteral("Full"));
        ASSERT_EQ(state.photometry_state.reading_count, 1000);
    }
};

TEST_P(ReadRefused, TheBoxComesBeforeAnythingIsPrepared)
{
    const Refusal& refusal = GetParam();
    prompts.allow("Please press RUN to read");
    prompts.allow("Load data completed");
    ASSERT_NO_FATAL_FAILURE(open_function(function(refusal.code)));
    if (refusal.code == FUNC_PHOTOMETRY) {
        ASSERT_NO_FATAL_FAILURE(load_full_photometry_batch());
    } else {
        state.kinetic_state.sample_count = 100;
    }
    ASSERT_TRUE(run([this] { return toolbar_idle(); }, 30000));

    // A marker text: had the click written "Preparing..." before the box, panel6_at_box would hold
    // that instead of "OK".
    main->set_panel_text(6, QStringLiteral("OK"));
    QStringList panel6_at_box;
    prompts.while_shown = [&](const RecordedPrompt&) { panel6_at_box << main->panel_text(6); };
    prompts.expect(QString::fromLatin1(refusal.box), refusal.answer);
    const int16_t route = state.reply_route;
    const int taken = function(refusal.code).taken(state);
    const int runs = state.kinetic_state.run_count;
    click_tool(QString::fromLatin1(refusal.key));
    // The callback holds references to locals of this test, so it is removed as soon as the click
    // is done.
    prompts.while_shown = nullptr;
    EXPECT_TRUE(prompts.unmet().isEmpty());
    // Comparing the whole list also counts the boxes: a second one would add a second entry.
    EXPECT_EQ(panel6_at_box, QStringList{"OK"});
    EXPECT_EQ(main->panel_text(6), "OK");
    EXPECT_EQ(state.reply_route, route);
    EXPECT_TRUE(offered("Read"));
    // The condition is never true, so the full 2000 passes and a measurement that started late
    // would show in the counts below.
    run([] { return false; }, 2000);
    EXPECT_TRUE(toolbar_idle());
    EXPECT_EQ(function(refusal.code).taken(state), taken);
    EXPECT_EQ(state.kinetic_state.run_count, runs);
}

INSTANTIATE_TEST_SUITE_P(Functions, ReadRefused, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace taviro::test
