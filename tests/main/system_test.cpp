// System setup: the default wavelength row, zero-position search, baseline scan and light check,
// against the simulated instrument through the real main window and database file.
#include "system_fixture.h"
#include "link_texts.h"

#include "core/database_access.h"
#include "core/codes.h"
#include "main/dlgSystem.h"
#include "link/message_queue.h"
#include "main/system_calc.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace taviro::test {
namespace {

TEST(SystemCalc, LightLevelThresholdLiesBetweenTheTwoCounts)
{
    struct Case {
        int32_t sample;
        int32_t dark;
        bool ok;
    };
    const Case cases[] = {
        {349525, 0, false},            // 0.0999999 V
        {349526, 0, true},             // 0.1000002 V
        {120000 + 349525, 120000, false},
        {120000 + 349526, 120000, true},
        {0, 120000, false},            // less light than dark
        {16777215, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sample << " over " << c.dark);
        EXPECT_EQ(light_level_ok(light_level_volts(c.sample, c.dark)), c.ok);
        EXPECT_EQ(light_level_message(c.sample, c.dark),
                  c.ok ? "Light intensity level OK." : "Light intensity level too low.");
    }
}

TEST(SystemCalc, DefaultWavelengthTextIsLimitedAndWhole)
{
    const std::pair<const char*, const char*> cases[] = {
        {"250", "330"}, {"1200", "1100"}, {"500.6", "501"}, {"500.5", "501"},
        {"656nm", "656"}, {"abc", "330"}, {"", "330"}, {"1100", "1100"},
        {"1e309", "1100"}, {"-1e309", "330"},
    };
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(normalised_wavelength_text(typed), shown) << typed;
}

class SystemSetup : public SystemFixture {
protected:
    QString stored_default() const
    {
        const Recordset rs = open_recordset("SELECT ParaValue FROM system WHERE ParaName = ?", {"Default WL"});
        return rs.ok() && !rs.eof() ? rs.text(0) : QString();
    }
    // Runs the instrument until the dialog is enabled again (the dispatcher's answer).
    bool answered(dlgSystem* dlg) { return run([dlg] { return dlg->cmdOk->isEnabled(); }, 30000); }
    bool prompt_shown(const QString& part)
    {
        return run([this, part] { return prompts.texts().join("\n").contains(part); }, 5000);
    }
    void delete_later_now() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // System setup from the Function menu, `use` in its dialog; the boxes shown are forgotten.
    void in_dialog(const std::function<void(dlgSystem*)>& use)
    {
        modal_answer = [&](QDialog* d) {
            auto* dlg = qobject_cast<dlgSystem*>(d);
            if (!dlg)
                return 0;
            use(dlg);
            return 1;
        };
        main->mnuFuncSysSetup_Click();
        modal_answer = nullptr;
        prompts.clear();
        delete_later_now();
    }
};

TEST_F(SystemSetup, MenuOffersItOnlyWhileThePortIsOpen)
{
    main->close_port();
    prompts.expect("The function is not available!");
    main->mnuFuncSysSetup_Click();
    prompts.expect("The function is not available!");
    main->mnuFuncSysVerify_Click();
    EXPECT_TRUE(modal_shown.isEmpty());
    EXPECT_EQ(main->forms().loaded("frmVerify"), nullptr);
}

TEST_F(SystemSetup, EveryRequestRunsAgainstTheInstrumentAndExitGoesBack)
{
    set_target_wavelength(state, 612);
    ASSERT_TRUE(exec_sql("UPDATE system SET ParaValue = ? WHERE ParaName = ?", {"1500", "Default WL"}));
    bool ran = false;
    modal_answer = [&](QDialog* d) {
        auto* dlg = qobject_cast<dlgSystem*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return 0;
        ran = true;
        EXPECT_EQ(state.current_function, FUNC_SYSTEM_SETUP);
        EXPECT_EQ(main->forms().system_setup(), dlg);
        // A stored value out of range is limited at load.
        EXPECT_EQ(dlg->txtOption[0]->text(), "1100");
        EXPECT_DOUBLE_EQ(state.default_wavelength, 1100);
        EXPECT_DOUBLE_EQ(dlg->saved_wavelength(), 612);

        // Default wavelength: limited, whole, bound into the row; the variable stays.
        for (const auto& [typed, stored] : {std::pair{"250", "330"}, {"500.6", "501"}, {"1200", "1100"}}) {
            prompts.expect("Wavelength saved!");
            dlg->txtOption[0]->setText(typed);
            dlg->cmdOption_Click(0);
            EXPECT_EQ(stored_default(), stored) << typed;
        }
        EXPECT_EQ(prompts.shown().back().title, "Information");
        EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Information);
        EXPECT_DOUBLE_EQ(state.default_wavelength, 1100);

        // Zero-position search.
        dlg->cmdOption_Click(1);
        EXPECT_FALSE(dlg->cmdOk->isEnabled());
        EXPECT_FALSE(dlg->close());  // waiting for the instrument
        EXPECT_EQ(main->panel_text(1), "0nm");
        EXPECT_TRUE(answered(dlg));
        EXPECT_FALSE(state.zero_search_failed);
        EXPECT_TRUE(commands().contains("03"));

        // Dark, gain and the full baseline scan.
        state.spectra[0].fill(0.0);
        dlg->cmdOption_Click(2);
        EXPECT_TRUE(answered(dlg));
        const Recordset bl = open_recordset("SELECT ParaName, ParaValue FROM system WHERE ParaName LIKE 'BL%' "
                                            "ORDER BY ParaName");
        EXPECT_EQ(bl.record_count(), 791);
        for (int k : {0, 180, 336, 790}) {
            const double expected = sim->instrument().optics().blank_signal(320 + k);
            EXPECT_DOUBLE_EQ(state.spectra[0][k], expected) << k;
            EXPECT_EQ(bl.value(k, 0).toString(), QString("BL%1").arg(k, 3, 10, QChar('0')));
            EXPECT_DOUBLE_EQ(bl.value(k, 1).toDouble(), expected) << k;
        }

        // Light check at 500 nm, then with the lamp nearly out.
        prompts.expect("Light intensity level OK.");
        dlg->cmdOption_Click(3);
        EXPECT_EQ(state.reply_route, ROUTE_SYSTEM);
        EXPECT_DOUBLE_EQ(state.target_wavelength, 500);
        EXPECT_TRUE(prompt_shown("Light intensity level OK."));
        EXPECT_TRUE(dlg->cmdOk->isEnabled());
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);
        control("lamp 0.05");
        prompts.expect("Light intensity level too low.");
        dlg->cmdOption_Click(3);
        EXPECT_TRUE(prompt_shown("Light intensity level too low."));

        dlg->cmdOk_Click();
        EXPECT_EQ(state.current_function, FUNC_IDLE);
        EXPECT_DOUBLE_EQ(state.target_wavelength, 612);
        EXPECT_EQ(state.target_wavelength_nm, 612);
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);
        EXPECT_EQ(main->panel_text(6), "Running to previous position...");
        return 1;
    };
    main->mnuFuncSysSetup_Click();
    ASSERT_TRUE(ran);
    EXPECT_EQ(modal_shown, QStringList{"dlgSystem"});
    // The instrument is sent back to 612 nm (0x264), and the dialog is gone.
    EXPECT_TRUE(run([this] { return commands().contains("06 02 64"); }, 5000));
    delete_later_now();
    EXPECT_EQ(main->forms().loaded("dlgSystem"), nullptr);
    EXPECT_EQ(main->forms().system_setup(), nullptr);
}

TEST_F(SystemSetup, FailedZeroSearchKeepsOnlyTheSearchUntilItSucceeds)
{
    control("zero-search fail");
    modal_answer = [&](QDialog* d) {
        auto* dlg = qobject_cast<dlgSystem*>(d);
        prompts.expect("Zero searching failed, please check light source or sample compartment, then repeat");
        dlg->cmdOption_Click(1);
        EXPECT_TRUE(prompt_shown("Zero searching failed"));
        EXPECT_TRUE(state.zero_search_failed);
        EXPECT_TRUE(dlg->isEnabled());
        EXPECT_TRUE(dlg->tsp1->isEnabled());
        EXPECT_TRUE(dlg->cmdOption[1]->isEnabled());
        for (QWidget* w : {static_cast<QWidget*>(dlg->cmdOk), static_cast<QWidget*>(dlg->cmdOption[0]),
                           static_cast<QWidget*>(dlg->cmdOption[2]), static_cast<QWidget*>(dlg->cmdOption[3]),
                           static_cast<QWidget*>(dlg->txtOption[0])})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // Neither the close box nor Escape closes it.
        EXPECT_FALSE(dlg->close());
        dlg->reject();
        dlg->cmdOk_Click();
        EXPECT_EQ(state.current_function, FUNC_SYSTEM_SETUP);

        control("zero-search ok");
        dlg->cmdOption_Click(1);
        EXPECT_TRUE(answered(dlg));
        EXPECT_FALSE(state.zero_search_failed);
        EXPECT_TRUE(dlg->close());
        EXPECT_EQ(state.current_function, FUNC_IDLE);
        return 1;
    };
    main->mnuFuncSysSetup_Click();
    EXPECT_TRUE(run([this] { return commands().contains("06 01 f4"); }, 5000));
}

// Each request of the dialog into a silent line: the link tells it once, ten seconds after the
// last byte, as it tells any silence: panel 2 without a number, "Off-line", panel 6 no longer
// saying the request goes on, the command that waited dropped and the replies the main window's.
// The dialog serves again, and nothing more goes out until the operator asks anew; the request
// then works.
TEST_F(SystemSetup, SilenceDuringARequestIsToldOnceAndTheDialogServesAgain)
{
    struct Case {
        const char* name;
        int request;
        // The instrument falls silent before the request, or once this holds.
        std::function<bool()> silent_once = nullptr;
        const char* after = "";  // what the request, asked again, says at its end
    };
    const Case cases[] = {
        {"light check", 3, nullptr, "Light intensity level OK."},
        {"zero search", 1},
        {"baseline's dark read", 2},
        {"baseline's dark values", 2, [this] { return main->link().dispatcher().dark_index == 2; }},
        {"baseline's gain read", 2, [this] { return main->link().dispatcher().dark_index == 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in_dialog([&](dlgSystem* dlg) {
            run([] { return false; }, 500);  // the live reading at the dialog's wavelength
            if (c.silent_once) {
                hook = [&] {
                    if (c.silent_once() && !sim->instrument().silent())
                        control("silent");
                };
            } else {
                control("silent");
            }
            main->set_panel_text(2, QStringLiteral("0.123A"));
            main->set_panel_text(4, QStringLiteral("On-line"));
            prompts.expect(kNoAnswer);
            const qsizetype heard = sim->instrument().commands().size();
            main->link().dispatcher().dark_index = 0;  // as the dark read's start sets it
            dlg->cmdOption_Click(c.request);
            EXPECT_FALSE(dlg->cmdOk->isEnabled());
            // Within the bound from the last byte (the request's exchange takes well under a
            // second before the line goes quiet), and no later.
            EXPECT_TRUE(run([&] { return !prompts.shown().empty(); }, kStillMs + 1500));
            hook = nullptr;
            EXPECT_EQ(prompts.shown().size(), 1u) << qPrintable(prompts.texts().join(" | "));
            EXPECT_EQ(main->panel_text(2), "");
            EXPECT_EQ(main->panel_text(4), "Off-line");
            EXPECT_EQ(main->panel_text(6), "Stopped");
            EXPECT_EQ(state.reply_route, ROUTE_MAIN);
            EXPECT_EQ(next_command(state), 0) << "the request's command still waits";
            EXPECT_TRUE(dlg->cmdOk->isEnabled());
            for (QPushButton* b : dlg->cmdOption)
                EXPECT_TRUE(b->isEnabled());
            // Nothing more goes out after the box: no readiness query, no command of the request.
            const qsizetype written = commands().size();
            run([] { return false; }, 3 * kStillMs);
            EXPECT_EQ(commands().mid(written), QStringList()) << "the program went on writing after the box";
            EXPECT_EQ(prompts.shown().size(), 1u) << qPrintable(prompts.texts().join(" | "));
            EXPECT_GT(commands().size(), heard) << "the request sent nothing";

            control("resume");
            if (*c.after)
                prompts.expect(c.after);
            dlg->cmdOption_Click(c.request);
            EXPECT_TRUE(answered(dlg));
            if (*c.after) {
                EXPECT_TRUE(prompt_shown(c.after));
            }
            EXPECT_TRUE(dlg->close());
        });
    }
}

// A reply of a request that comes damaged, the instrument having sent all it had: the request ends
// at once, not at the silence's bound, with the box that says so (or, for a scan whose points all
// came, with its end taken as given and the baseline stored; for one a point short, with its own
// word and the stored baseline kept). The instrument is still there ("On-line"), the dialog serves
// again, and the request asked again works.
TEST_F(SystemSetup, ADamagedReplyEndsTheRequestAtOnceAndSaysSo)
{
    struct Case {
        const char* name;
        int request;
        const char* fault;  // a control line for the simulator
        QString box;        // empty: none
        const char* panel6;
    };
    const Case cases[] = {
        {"zero search's result garbled", 1, "garble 17", kRepliesDamaged, "Stopped"},
        {"a dark value garbled", 2, "garble 85 238 2", kRepliesDamaged, "Stopped"},
        {"a dark value's byte lost", 2, "lose-byte 85 2 3", kRepliesDamaged, "Stopped"},
        {"the gain table garbled", 2, "garble 13", kRepliesDamaged, "Stopped"},
        {"the baseline's end garbled", 2, "garble 121", QString(), "Baseline saved..."},
        {"a baseline point's code lost", 2, "lose-byte 102 0 400",
         QStringLiteral("The baseline scan was incomplete; the stored baseline was kept."), "Scan incomplete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in_dialog([&](dlgSystem* dlg) {
            run([] { return false; }, 500);
            control(c.fault);
            if (!c.box.isEmpty())
                prompts.expect(c.box);
            dlg->cmdOption_Click(c.request);
            // Well within the silence's bound: the request's exchange, then the line's quiet.
            EXPECT_TRUE(run([&] { return dlg->cmdOk->isEnabled() && prompts.unmet().isEmpty(); }, kStillMs / 2))
                << "panel 6: " << main->panel_text(6).toStdString();
            EXPECT_EQ(prompts.shown().size(), c.box.isEmpty() ? 0u : 1u) << qPrintable(prompts.texts().join(" | "));
            EXPECT_EQ(main->panel_text(4), "On-line");
            EXPECT_EQ(main->panel_text(6), c.panel6);
            EXPECT_FALSE(main->link().wait_window_shown());
            for (QPushButton* b : dlg->cmdOption)
                EXPECT_TRUE(b->isEnabled());
            dlg->cmdOption_Click(c.request);
            EXPECT_TRUE(answered(dlg));
            EXPECT_EQ(prompts.shown().size(), c.box.isEmpty() ? 0u : 1u) << qPrintable(prompts.texts().join(" | "));
            EXPECT_TRUE(dlg->close());
        });
    }
}

// "Scan baseline" on an instrument whose gain table no band can have: the request ends as the
// start-up's would, with the warning once, and the dialog serves again; panel 6 no longer says the
// request goes on, and no silence is told after it. With a sound table the baseline is scanned.
TEST_F(SystemSetup, AGainTableTheBaselineCannotUseIsToldOnceAndTheDialogServesAgain)
{
    control("gain-table bad");
    modal_answer = [&](QDialog* d) {
        auto* dlg = qobject_cast<dlgSystem*>(d);
        if (!dlg)
            return 0;
        dlg->show();
        prompts.expect("Reading the gain table failed, please check the instrument, then repeat this procedure again.");
        QTest::mouseClick(dlg->cmdOption[2], Qt::LeftButton);
        EXPECT_FALSE(dlg->cmdOk->isEnabled());
        EXPECT_TRUE(answered(dlg)) << "the request still waits";
        EXPECT_EQ(prompts.shown().size(), 1u) << qPrintable(prompts.texts().join(" | "));
        EXPECT_EQ(prompts.shown().back().title, "Warning");
        EXPECT_EQ(main->panel_text(6), "Read gain failed");
        for (QPushButton* b : dlg->cmdOption)
            EXPECT_TRUE(b->isEnabled());
        run([] { return false; }, 3 * kStillMs);
        EXPECT_EQ(prompts.shown().size(), 1u) << qPrintable(prompts.texts().join(" | "));
        EXPECT_EQ(main->panel_text(4), "On-line");
        EXPECT_FALSE(main->link().wait_window_shown());

        control("gain-table ok");
        QTest::mouseClick(dlg->cmdOption[2], Qt::LeftButton);
        EXPECT_TRUE(answered(dlg));
        EXPECT_EQ(main->panel_text(6), "Baseline saved...");
        EXPECT_EQ(prompts.shown().size(), 1u) << qPrintable(prompts.texts().join(" | "));
        QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
        return 1;
    };
    main->mnuFuncSysSetup_Click();
    modal_answer = nullptr;
    delete_later_now();
}

// A box up for the operator meanwhile is no silence of the instrument: the count stops and
// starts again from 0 when the box closes.
TEST_F(SystemSetup, ABoxForTheOperatorStopsTheSilenceCount)
{
    control("silent");
    modal_answer = [&](QDialog* d) {
        auto* dlg = qobject_cast<dlgSystem*>(d);
        dlg->cmdOption_Click(3);
        run([] { return false; }, 5000);
        prompts.expect("Printer failed, please check the printer!");
        prompts.while_shown = [this](const RecordedPrompt&) { run([] { return false; }, 20000); };
        taviro::prompts().message("Printer failed, please check the printer!", "System Message");
        prompts.while_shown = nullptr;
        EXPECT_FALSE(dlg->cmdOk->isEnabled());
        // Counted again from the box's end: ten more seconds are needed.
        run([] { return false; }, kStillMs - 500);
        EXPECT_FALSE(dlg->cmdOk->isEnabled());
        EXPECT_EQ(prompts.shown().size(), 1u);
        prompts.expect(kNoAnswer);
        EXPECT_TRUE(run([&] { return dlg->cmdOk->isEnabled(); }, 1500));
        EXPECT_TRUE(dlg->close());
        return 1;
    };
    main->mnuFuncSysSetup_Click();
    EXPECT_EQ(prompts.shown().size(), 2u);
}

}  // namespace
}  // namespace taviro::test
