// The live reading stays live after the File menu's batch commands, however they end: cancelled,
// refused or taken. Their readiness query stops the instrument's own reading, so each asks for
// it again; a sample changed in the cell then shows in panel 2, and a line that falls silent is
// told. The program on the real serial backend, the simulator program on a pseudo-terminal, the
// menu and the boxes answered as the operator answers them.
#include "simulator_on_pty.h"
#include "link_texts.h"
#include "screen_input.h"
#include "ticks.h"

#include "core/database_access.h"
#include "core/format.h"
#include "link/message_queue.h"
#include "main/dlgSystem.h"
#include "photometry/frmPhotometry.h"
#include "storage/DlgLoadData.h"

#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <functional>
#include <optional>

namespace taviro::test {
namespace {

const QString kNamePrompt = QStringLiteral("Key in a batch name");

// From the last byte heard: the silence allowed, the look at it that may come up to ten beats
// late, and room for the handling.
constexpr int kSilenceBeats = kStillMs / LINK_TICK_MS + 10 + 10;
// A changed sample reaches panel 2 within a go-to's readiness exchange, its first ten readings and
// the half second the device may hold them for the read-outs: well under sixty beats.
constexpr int kReadingBeats = 60;

// How the operator answers what a File command shows.
struct FileRoute {
    const char* name;
    const char* item;  // the File menu's item
    // The boxes it shows, as the scripted prompts are to answer them.
    std::function<void(ScriptedPrompts&)> boxes;
    // The batch chooser answered with real input; null: it does not open.
    std::function<void(DlgLoadData&)> chooser = nullptr;
};

void PrintTo(const FileRoute& r, std::ostream* os) { *os << r.name; }

void name_typed(ScriptedPrompts& prompts, std::optional<QString> typed, const char* refusal)
{
    prompts.expect_input(kNamePrompt, std::move(typed));
    prompts.expect(QString::fromLatin1(refusal));
}

const FileRoute kRoutes[] = {
    {"LoadDataCancelled", "mnuFileOpenD", nullptr, [](DlgLoadData& d) { click(d.CancelButton); }},
    {"LoadDataEscape", "mnuFileOpenD", nullptr, [](DlgLoadData& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    // No batch is stored: OK chooses nothing.
    {"LoadDataNothingChosen", "mnuFileOpenD", nullptr, [](DlgLoadData& d) { click(d.OKButton); }},
    {"LoadParameterCancelled", "mnuFileOpenP", nullptr, [](DlgLoadData& d) { click(d.CancelButton); }},
    {"SaveDataCancelled", "mnuFileSaveD",
     [](ScriptedPrompts& p) { name_typed(p, std::nullopt, "The batch name is blank or operation canceled!"); }},
    {"SaveDataEmptyName", "mnuFileSaveD",
     [](ScriptedPrompts& p) { name_typed(p, QString(), "The batch name is blank or operation canceled!"); }},
    {"SaveDataNameTooLong", "mnuFileSaveD",
     [](ScriptedPrompts& p) { name_typed(p, QString(21, 'a'), "The batch name is over 20 characters!"); }},
    {"SaveDataBadCharacter", "mnuFileSaveD",
     [](ScriptedPrompts& p) { name_typed(p, QStringLiteral("cell 1"), "The batch name is not a-z or 0-9"); }},
    {"SaveParameterCancelled", "mnuFileSaveP",
     [](ScriptedPrompts& p) { name_typed(p, std::nullopt, "The batch name is blank or operation canceled!"); }},
    {"SaveDataTaken", "mnuFileSaveD",
     [](ScriptedPrompts& p) { p.expect_input(kNamePrompt, QStringLiteral("cell1")); }},
};

class LiveReadingTest : public SimulatorOnPty<FileRoute> {
protected:
    void SetUp() override
    {
        SimulatorOnPtyFixture::SetUp();
        state.photometry_state.cycle_number = 1;
    }

    void TearDown() override
    {
        if (stopped_)
            signal_sim(SIGCONT);
        SimulatorOnPtyFixture::TearDown();
    }

    // On line with the blank in the cell and the photometry window holding one Read.
    void on_line_with_a_read()
    {
        ASSERT_NO_FATAL_FAILURE(start(sim, {"--sample", "blank", "--control", control_path}));
        ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->show_port_dialog(); }));
        main->show();
        main->select_function(FUNC_PHOTOMETRY);
        ASSERT_EQ(state.current_function, FUNC_PHOTOMETRY);
        main->toolbar_button(3)->trigger();
        ASSERT_TRUE(spin_until([&] { return state.photometry_state.reading_count == 3 && !state.measuring; },
                               kPatientMs))
            << "the Read did not end";
        ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
        ASSERT_EQ(main->panel_text(2), "0.000A");
    }

    // The sample is changed in the cell: panel 2 shows its absorbance at 500 nm soon after.
    void expect_changed_sample_shown()
    {
        ASSERT_NO_FATAL_FAILURE(control("sample bands"));
        const auto shown = [&] { return val(main->panel_text(2)) > 0.05; };
        EXPECT_TRUE(wait_within_beats(shown, LINK_TICK_MS, kReadingBeats, sim.processId()))
            << "panel 2 kept " << main->panel_text(2).toStdString() << ", " << main->panel_text(6).toStdString();
    }

    // The line falls silent, as a cable that comes loose: told once, in time, and nothing stays
    // in panel 2 as if live.
    void expect_silence_told()
    {
        const size_t before = prompts.shown().size();
        // Stopped at any byte: the last reply may be cut short.
        prompts.expect(kLineLost);
        ASSERT_NO_FATAL_FAILURE(signal_sim(SIGSTOP));
        stopped_ = true;
        const auto said = [&] { return prompts.shown().size() > before; };
        EXPECT_TRUE(wait_within_beats(said, LINK_TICK_MS, kSilenceBeats)) << "the silence was not told";
        EXPECT_EQ(prompts.shown().size(), before + 1) << prompts.texts().join(" | ").toStdString();
        EXPECT_EQ(main->panel_text(2), "");
        EXPECT_EQ(main->panel_text(4), "Off-line");
    }

    bool stopped_ = false;
};

TEST_P(LiveReadingTest, AfterTheCommandAChangedSampleShowsAndSilenceIsTold)
{
    const FileRoute& route = GetParam();
    ASSERT_NO_FATAL_FAILURE(on_line_with_a_read());
    if (route.boxes)
        route.boxes(prompts);
    const int batches_before = int(open_recordset(QStringLiteral("SELECT DISTINCT BatchName FROM data")).record_count());
    bool picked = false;
    const auto pick = [&] { picked = pick_menu_item(main->menuBar(), main->menu_action(QString::fromLatin1(route.item))); };
    if (route.chooser)
        use_modal<DlgLoadData>(pick, [](DlgLoadData&) {}, route.chooser);
    else
        pick();
    ASSERT_TRUE(picked) << "the File menu did not drop down";
    EXPECT_TRUE(prompts.unmet().isEmpty()) << prompts.unmet().join(" | ").toStdString();
    // Nothing else of the command changed: nothing loaded, nothing saved but a name taken.
    EXPECT_EQ(state.photometry_state.reading_count, 3);
    const int batches = int(open_recordset(QStringLiteral("SELECT DISTINCT BatchName FROM data")).record_count());
    EXPECT_EQ(batches, batches_before + (QLatin1String(route.name) == QLatin1String("SaveDataTaken")));

    ASSERT_NO_FATAL_FAILURE(expect_changed_sample_shown());
    ASSERT_NO_FATAL_FAILURE(expect_silence_told());
}

INSTANTIATE_TEST_SUITE_P(FileMenu, LiveReadingTest, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

// System setup's "Send request" stores the default wavelength; its readiness query stopped the
// instrument's reading, which comes back while the dialog stays open.
TEST_F(LiveReadingTest, SystemSetupSendRequestLeavesTheReadingLive)
{
    ASSERT_NO_FATAL_FAILURE(start(sim, {"--sample", "blank", "--control", control_path}));
    ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->show_port_dialog(); }));
    main->show();
    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
    ASSERT_EQ(main->panel_text(2), "0.000A");
    bool picked = false;
    use_modal<dlgSystem>(
        [&] { picked = pick_menu_item(main->menuBar(), main->menu_action(QStringLiteral("mnuFuncSysSetup"))); },
        [&](dlgSystem& setup) {
            prompts.expect(QStringLiteral("Wavelength saved!"));
            setup.txtOption[0]->setText(QStringLiteral("520"));
            click(setup.cmdOption[0]);
            EXPECT_TRUE(prompts.unmet().isEmpty());
            expect_changed_sample_shown();
        },
        [](dlgSystem& setup) { click(setup.cmdOk); });
    ASSERT_TRUE(picked);
}

}  // namespace
}  // namespace taviro::test
