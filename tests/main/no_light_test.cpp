// References taken without light, through the toolbar of the real main window, its link and the
// simulated instrument with the lamp off and its signals a few counts below or above the dark:
// the Zero or baseline says so once and reports no success, and a Read or scan against such a
// reference is refused before its command goes out, recording nothing. A photometry Zero cut
// short stores nothing and leaves no row.
#include "system_fixture.h"
#include "link_texts.h"
#include "toolbar_snapshot.h"

#include "core/format.h"
#include "instrument-sim/optics.h"
#include "main/dlgSystem.h"
#include "photometry/dlgPhotometry.h"
#include "photometry/frmPhotometry.h"
#include "spectrum/dlgSpectrum.h"
#include "spectrum/frmSpectrum.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <cmath>
#include <map>
#include <vector>

namespace taviro::test {
namespace {

const QString kRefused = QStringLiteral(
    "The reference at this wavelength was taken without light; the reading was not recorded.\r\n"
    "Please check the light source, put the blank in and press Zero again.");
const QString kZeroFailed = QStringLiteral(
    "Zero failed: there was no light at this wavelength.\r\n"
    "Please check the light source, put the blank in and press Zero again.");
const QString kNoLightStatus = QStringLiteral("Zero failed, no light!");

// The signal a few counts either side of the dark that a lamp off leaves.
const int kDrifts[] = {-3, 3};

class NoLight : public SystemFixture {
protected:
    NoLight() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        on_line_after_start_up();
        modal_answer = [this](QDialog* dialog) {
            if (auto* p = qobject_cast<dlgPhotometry*>(dialog)) {
                p->txtInst[0]->setText(QString::number(photometry_nm.size()));
                for (std::size_t i = 0; i < photometry_nm.size(); ++i)
                    p->txtLambda[i]->setText(QString::number(photometry_nm[i]));
                p->cmdOk->click();
            } else if (auto* s = qobject_cast<dlgSpectrum*>(dialog)) {
                s->cmbInst[0]->setEditText(QString::number(spectrum_start));
                s->cmbInst[1]->setEditText(QString::number(spectrum_stop));
                s->cmdOk->click();
            }
            return dialog->result();
        };
    }

    double blank_at(int nm) { return sim->instrument().optics().blank_signal(nm); }
    static double dark_at(int nm) { return sim::Optics::dark_at(nm); }
    double reference_at(int nm) const { return state.reference_signal[size_t(nm - kGridFirstNm)]; }
    double baseline_at(int nm) const { return state.spectra[0][size_t(nm - kGridFirstNm)]; }
    void lamp(double level, int drift)
    {
        control(QStringLiteral("lamp %1").arg(level));
        control(QStringLiteral("drift %1").arg(drift));
    }
    void run_for(double ms) { run([] { return false; }, ms); }

    frmPhotometry* photometry() { return qobject_cast<frmPhotometry*>(main->forms().loaded("frmPhotometry")); }
    // The toolbar button, then simulated time until the photometry run has ended.
    bool photometry_button(const QString& key)
    {
        main->tbToolBar_ButtonClick(key);
        return run([this] { return !photometry()->run_active() && main->toolbar_button_enabled(3); }, 20000);
    }
    // The toolbar button, then simulated time until the scan has ended and the line is quiet.
    bool spectrum_button(const QString& key)
    {
        main->tbToolBar_ButtonClick(key);
        const bool ended = run([&] { return main->toolbar_button_enabled(3) && sim->instrument().idle(); }, 20000);
        run_for(100);
        return ended;
    }
    QStringList photometry_row(int row)
    {
        QStringList cells;
        for (int c = 0; c <= int(photometry_nm.size()); ++c)
            cells << photometry()->fgdData->text(row, c);
        return cells;
    }

    // The toolbar's Read is refused with its box before any command goes out, and nothing
    // follows it.
    void expect_read_refused()
    {
        const qsizetype boxes = prompts.texts().count(kRefused);
        const qsizetype sent = commands().size();
        prompts.expect(kRefused);
        main->tbToolBar_ButtonClick("Read");
        ASSERT_EQ(prompts.texts().count(kRefused), boxes + 1);
        EXPECT_EQ(prompts.shown().back().title, "Warning");
        EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Critical);
        run_for(2000);
        EXPECT_EQ(commands().size(), sent) << qPrintable(commands().mid(sent).join(" | "));
        EXPECT_TRUE(main->toolbar_button_enabled(3));
    }

    std::vector<int> photometry_nm{450, 550, 650};
    int spectrum_start = 400;
    int spectrum_stop = 800;
};

// The operator's round: a Zero with the lamp off writes no Zero row and reports no success, a Read
// against it sends nothing and records nothing; with the light back a Zero and a Read record.
TEST_F(NoLight, PhotometryZeroWithoutLightWritesNoRowAndRefusesTheRead)
{
    const PhotometryState& p = state.photometry_state;
    for (const int drift : kDrifts) {
        SCOPED_TRACE(drift);
        prompts.clear();
        main->select_function(FUNC_PHOTOMETRY);
        ASSERT_NE(photometry(), nullptr);
        ASSERT_EQ(p.wavelength_count, 3);
        control("sample blank");
        lamp(0, drift);

        prompts.expect(kZeroFailed);
        ASSERT_TRUE(photometry_button("Zero"));
        run_for(2000);
        ASSERT_EQ(prompts.texts(), QStringList{kZeroFailed});
        EXPECT_EQ(prompts.shown().back().title, "Warning");
        EXPECT_EQ(main->panel_text(6), kNoLightStatus);
        EXPECT_EQ(photometry_row(1), QStringList(4, QString()));
        EXPECT_EQ(p.reading_count, 0);
        EXPECT_EQ(reference_at(450), dark_at(450) + drift);  // kept as taken
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);

        expect_read_refused();
        EXPECT_EQ(photometry_row(1), QStringList(4, QString()));
        EXPECT_EQ(p.reading_count, 0);

        lamp(1, 0);
        ASSERT_TRUE(photometry_button("Zero"));
        EXPECT_EQ(photometry_row(1), (QStringList{" 1  V Zero", "0.000", "0.000", "0.000"}));
        EXPECT_EQ(main->panel_text(6), "OK");
        control("sample bands");
        ASSERT_TRUE(photometry_button("Read"));
        EXPECT_EQ(p.reading_count, 6);
        for (int c = 1; c <= 3; ++c) {
            const double truth = sim->instrument().true_absorbance(photometry_nm[size_t(c - 1)]);
            EXPECT_NEAR(val(photometry()->fgdData->text(2, c)), truth, 0.002) << c;
        }
        EXPECT_EQ(prompts.texts().count(kZeroFailed), 1);
    }
}

// The lamp goes off after the first wavelength of a Zero: nothing of its row stays, the rows
// before it do, and the Read is refused for the one wavelength without light.
TEST_F(NoLight, PhotometryZeroDarkAtOneWavelengthLeavesNoPartialRow)
{
    const PhotometryState& p = state.photometry_state;
    for (const int drift : kDrifts) {
        SCOPED_TRACE(drift);
        prompts.clear();
        main->select_function(FUNC_PHOTOMETRY);
        ASSERT_NE(photometry(), nullptr);
        control("sample blank");
        lamp(1, drift);
        ASSERT_TRUE(photometry_button("Zero"));
        const QStringList first_row = photometry_row(1);
        ASSERT_EQ(first_row, (QStringList{" 1  V Zero", "0.000", "0.000", "0.000"}));
        const double reference_650 = reference_at(650);

        prompts.expect(kZeroFailed);
        hook = [this] {
            if (state.photometry_state.reading_count >= 4)
                sim->instrument().set_lamp(0);
        };
        ASSERT_TRUE(photometry_button("Zero"));
        hook = nullptr;
        run_for(2000);
        EXPECT_EQ(prompts.texts(), QStringList{kZeroFailed});
        EXPECT_EQ(main->panel_text(6), kNoLightStatus);
        EXPECT_EQ(photometry_row(1), first_row);
        EXPECT_EQ(photometry_row(2), QStringList(4, QString()));
        EXPECT_EQ(p.reading_count, 3);
        EXPECT_FALSE(state.reading_flags[3].selected);
        EXPECT_EQ(reference_at(550), dark_at(550) + drift);
        EXPECT_EQ(reference_at(650), reference_650);  // never reached
        control("lamp 1");
        EXPECT_EQ(reference_at(450), blank_at(450));

        expect_read_refused();
        EXPECT_EQ(p.reading_count, 3);
        EXPECT_EQ(photometry_row(2), QStringList(4, QString()));
    }
}

// The lamp goes off partway through the spectrum's baseline: the box names the part without
// light, and only a scan that reaches into that part is refused.
TEST_F(NoLight, SpectrumBaselineDarkOverPartOfItsRangeRefusesOnlyTheScansThatReachIt)
{
    const SpectrumState& s = state.spectrum_state;
    for (const int drift : kDrifts) {
        SCOPED_TRACE(drift);
        prompts.clear();
        spectrum_start = 400;
        spectrum_stop = 800;
        main->select_function(FUNC_SPECTRUM);
        auto* window = qobject_cast<frmSpectrum*>(main->forms().loaded("frmSpectrum"));
        ASSERT_NE(window, nullptr);
        control("sample blank");
        lamp(1, drift);

        prompts.expect("Zero failed: the baseline was scanned without light from ");
        // Told while the last point is handled (the span starts a point before it).
        OwnTimeSpan to_box;
        prompts.while_shown = [&](const RecordedPrompt&) { to_box.note(); };
        hook = [&] {
            if (s.received_points >= 300)
                sim->instrument().set_lamp(0);
            if (s.received_points >= s.scan_points - 1)
                to_box.start();
        };
        ASSERT_TRUE(spectrum_button("Zero"));
        hook = nullptr;
        prompts.while_shown = nullptr;
        EXPECT_TRUE(to_box.within(kZeroBoxGrantMs));
        // Where the points turned dark, from the simulator's own signals with the lamp on.
        control("lamp 1");
        int first_dark = 390;
        while (first_dark <= 810 && baseline_at(first_dark) == blank_at(first_dark))
            ++first_dark;
        ASSERT_GE(first_dark, 690);
        ASSERT_LE(first_dark, 720);
        for (int nm = first_dark; nm <= 810; ++nm)
            ASSERT_EQ(baseline_at(nm), dark_at(nm) + drift) << nm;
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_EQ(prompts.texts()[0],
                  QString("Zero failed: the baseline was scanned without light from %1nm to 810nm; a scan that "
                          "reaches there is refused.\r\nPlease check the light source, put the blank in and "
                          "press Zero again.")
                      .arg(first_dark));
        EXPECT_EQ(prompts.shown()[0].title, "Warning");
        EXPECT_EQ(main->panel_text(6), kNoLightStatus);

        control("sample bands");
        struct Scan {
            const char* what;
            int start, stop;
            bool refused;
        } const scans[] = {
            {"inside the dark part", first_dark + 20, 790, true},
            {"across its edge", first_dark - 30, first_dark + 30, true},
            {"wholly in the lit part", 420, first_dark - 40, false},
        };
        for (const Scan& scan : scans) {
            SCOPED_TRACE(scan.what);
            spectrum_start = scan.start;
            spectrum_stop = scan.stop;
            main->tbToolBar_ButtonClick("Setup");
            ASSERT_EQ(s.start_wavelength, scan.start);
            const auto curves = state.spectra;
            if (scan.refused) {
                expect_read_refused();
                EXPECT_EQ(s.curve_count, 0);
                EXPECT_EQ(state.spectra, curves);
                continue;
            }
            ASSERT_TRUE(spectrum_button("Read"));
            ASSERT_EQ(s.curve_count, 1);
            EXPECT_NEAR(state.spectra[1][550 - kGridFirstNm], sim->instrument().true_absorbance(550), 0.01);
        }
        EXPECT_EQ(prompts.texts().count(kRefused), 2);
    }
}

// The instrument falls silent after the first wavelength of a photometry Zero and answers again
// after the box, or the port closes there: the Zero stores nothing and leaves no row, the toolbar
// is as a Zero's end leaves it, and the sample's Read fills row 1 with its own readings against
// the references from before.
TEST_F(NoLight, PhotometryZeroCutShortLeavesNoRow)
{
    const PhotometryState& p = state.photometry_state;
    main->select_function(FUNC_PHOTOMETRY);
    ASSERT_NE(photometry(), nullptr);
    control("sample blank");
    click_tool("Zero");
    ASSERT_TRUE(run([&] { return !photometry()->run_active(); }, 15000));
    const ToolbarSnapshot after_zero = toolbar_snapshot(*main);
    main->menu_action("mnuFuncPhotometry")->trigger();  // a fresh table
    ASSERT_EQ(p.reading_count, 0);

    for (const bool silence : {true, false}) {
        SCOPED_TRACE(silence ? "silence" : "closed port");
        prompts.clear();
        // An older zero's reference at 450 nm, 5 % below the blank's light.
        const double older = dark_at(450) + 0.95 * (blank_at(450) - dark_at(450));
        state.reference_signal[450 - kGridFirstNm] = older;
        control("sample blank");
        hook = [&] {
            if (state.photometry_state.reading_count >= 1) {
                hook = nullptr;
                if (silence)
                    sim->instrument().set_silent(true);
                else
                    main->close_port();
            }
        };
        if (silence)
            prompts.expect(kNoAnswer);
        click_tool("Zero");
        ASSERT_TRUE(run([&] { return !photometry()->run_active(); }, 15000)) << "the Zero did not end";
        EXPECT_TRUE(prompts.unmet().isEmpty());
        EXPECT_EQ(prompts.texts().size(), silence ? 1 : 0);
        EXPECT_EQ(photometry_row(1), QStringList(4, QString()));
        EXPECT_EQ(p.reading_count, 0);
        EXPECT_FALSE(state.reading_flags[0].selected);
        EXPECT_EQ(reference_at(450), older) << "the Zero cut short replaced a reference";
        EXPECT_NE(main->panel_text(2), "0.000A");
        EXPECT_EQ(toolbar_snapshot(*main), after_zero);

        if (silence) {
            control("resume");
        } else {
            QString error;
            ASSERT_TRUE(main->open_port(1, &error)) << qPrintable(error);
        }
        control("sample bands");
        click_tool("Read");
        ASSERT_TRUE(run([&] { return p.reading_count == 3 && !photometry()->run_active(); }, 15000));
        const QStringList row = photometry_row(1);
        EXPECT_EQ(row[0], " 1  V");
        EXPECT_NEAR(val(row[1]), sim->instrument().true_absorbance(450) + std::log10(0.95), 0.002) << qPrintable(row[1]);
        EXPECT_NEAR(val(row[2]), sim->instrument().true_absorbance(550), 0.002) << qPrintable(row[2]);
        EXPECT_NEAR(val(row[3]), sim->instrument().true_absorbance(650), 0.002) << qPrintable(row[3]);
        EXPECT_EQ(photometry_row(2), QStringList(4, QString()));
        main->menu_action("mnuFuncPhotometry")->trigger();
    }
}

// The instrument falls silent partway through the spectrum's baseline (its Zero): the baseline
// stays as it was, panel 2 keeps no "0.000A", and the toolbar is as a baseline's end leaves it.
TEST_F(NoLight, SpectrumBaselineCutShortKeepsTheBaseline)
{
    main->select_function(FUNC_SPECTRUM);
    control("sample blank");
    ASSERT_TRUE(spectrum_button("Zero"));
    const ToolbarSnapshot after_zero = toolbar_snapshot(*main);
    const auto baseline = state.spectra[0];
    control("sample bands");
    hook = [this] {
        if (state.spectrum_state.received_points >= 100) {
            hook = nullptr;
            sim->instrument().set_silent(true);
        }
    };
    prompts.expect(kNoAnswer);
    click_tool("Zero");
    ASSERT_TRUE(run([&] { return offered("Read"); }, 15000)) << "the baseline did not end";
    EXPECT_TRUE(prompts.unmet().isEmpty());
    EXPECT_EQ(prompts.texts().size(), 1);
    EXPECT_EQ(state.spectra[0], baseline);
    EXPECT_EQ(main->panel_text(2), "");
    EXPECT_EQ(toolbar_snapshot(*main), after_zero);
}

// Good references in place, the sample in by mistake, and the lamp goes off as the instrument
// moves to the second wavelength of a Zero: only that wavelength's reference is stored, as taken
// (a Read there is refused); the first keeps its reference, so the sample is never one.
TEST_F(NoLight, PhotometryZeroLosingItsLightPartwayStoresOnlyThatWavelength)
{
    const PhotometryState& p = state.photometry_state;
    main->select_function(FUNC_PHOTOMETRY);
    ASSERT_NE(photometry(), nullptr);
    const double reference_450 = reference_at(450);
    const double reference_650 = reference_at(650);
    control("sample bands");
    hook = [this] {
        if (state.photometry_state.reading_count >= 1) {
            sim->instrument().set_lamp(0);
            hook = nullptr;
        }
    };
    prompts.expect(kZeroFailed);
    click_tool("Zero");
    ASSERT_TRUE(run([&] { return !photometry()->run_active() && offered("Read"); }, 15000));
    run_for(1000);
    EXPECT_EQ(prompts.texts(), QStringList{kZeroFailed});
    EXPECT_EQ(main->panel_text(6), kNoLightStatus);
    EXPECT_EQ(photometry_row(1), QStringList(4, QString()));
    EXPECT_EQ(p.reading_count, 0);
    EXPECT_EQ(reference_at(450), reference_450) << "the sample became the reference";
    EXPECT_EQ(reference_at(550), dark_at(550));
    EXPECT_EQ(reference_at(650), reference_650);
    control("lamp 1");
    expect_read_refused();
}

// System setup's "Scan baseline" with the lamp off: one box, panel 6 says so, and the stored
// baseline stays in memory and in the database file.
TEST_F(NoLight, SystemSetupBaselineWithoutLightIsNotSaved)
{
    auto stored_rows = [] {
        std::map<QString, QString> rows;
        QSqlQuery q(Database::connection());
        EXPECT_TRUE(q.exec("SELECT ParaName, ParaValue FROM system WHERE ParaName LIKE 'BL%'"));
        while (q.next())
            rows[q.value(0).toString()] = q.value(1).toString();
        return rows;
    };
    const QString box = "The baseline was scanned without light from 320nm to 1110nm; it was not saved and the "
                        "stored baseline was kept.\r\nPlease check the light source and scan the baseline again.";
    bool ran = false;
    modal_answer = [&](QDialog* d) {
        auto* dlg = qobject_cast<dlgSystem*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return 0;
        ran = true;
        auto scan_baseline = [&] {
            dlg->cmdOption_Click(2);
            return run([dlg] { return dlg->cmdOk->isEnabled(); }, 30000);
        };
        control("sample blank");
        EXPECT_TRUE(scan_baseline());
        EXPECT_EQ(main->panel_text(6), "Baseline saved...");
        const auto rows = stored_rows();
        EXPECT_EQ(rows.size(), 791u);
        const auto baseline = state.spectra[0];
        const auto reference = state.reference_signal;
        for (const int drift : kDrifts) {
            SCOPED_TRACE(drift);
            lamp(0, drift);
            prompts.expect(box);
            // Told while the scan's end is handled (the span starts two messages before it).
            OwnTimeSpan to_box;
            prompts.while_shown = [&](const RecordedPrompt&) { to_box.note(); };
            hook = [&] {
                if (main->link().dispatcher().baseline_index >= kGridPoints - 1)
                    to_box.start();
            };
            EXPECT_TRUE(scan_baseline());
            hook = nullptr;
            prompts.while_shown = nullptr;
            EXPECT_TRUE(to_box.within(kZeroBoxGrantMs));
            EXPECT_EQ(prompts.texts().count(box), drift < 0 ? 1 : 2);
            EXPECT_EQ(prompts.shown().empty() ? QString() : prompts.shown().back().title, "Warning");
            EXPECT_EQ(main->panel_text(6), kNoLightStatus);
            EXPECT_EQ(stored_rows(), rows);
            EXPECT_EQ(state.spectra[0], baseline);
            EXPECT_EQ(state.reference_signal, reference);
        }
        lamp(1, 0);
        dlg->cmdOk_Click();
        return 1;
    };
    main->mnuFuncSysSetup_Click();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace taviro::test
