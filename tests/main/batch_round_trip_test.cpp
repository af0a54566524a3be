// An operator's photometry session on the real main window and simulated instrument: setup
// through the menu, zero, read, save the data as a batch, clear, and load the batch back; and
// photometry and spectrum batches holding values their dialogs would not keep, refused.
#include "system_fixture.h"

#include "core/batch_values.h"
#include "core/codes.h"
#include "core/database_access.h"
#include "core/format.h"
#include "batch_rows.h"
#include "damaged_batch.h"
#include "doubles/pdf_print_target.h"
#include "shown_texts.h"
#include "chart/chart_picture.h"
#include "kinetic/frmKinetic.h"
#include "main/function_windows.h"
#include "photometry/dlgPhotometry.h"
#include "photometry/frmPhotometry.h"
#include "platform/grid.h"
#include "platform/printer_surface.h"
#include "spectrum/dlgSpectrum.h"
#include "spectrum/frmAdvance.h"
#include "spectrum/frmPopup.h"
#include "storage/DlgLoadData.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

namespace taviro::test {
namespace {

class BatchRoundTripTest : public SystemFixture {
protected:
    BatchRoundTripTest() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        main->show();
    }

    frmPhotometry* photometry() { return qobject_cast<frmPhotometry*>(main->forms().loaded("frmPhotometry")); }
    frmKinetic* kinetic_window() { return qobject_cast<frmKinetic*>(main->forms().loaded("frmKinetic")); }

    // Kinetics chosen from the Function menu on line, zeroed on the blank, and a Read of the ramp
    // sample started from the toolbar.
    void read_kinetic_ramp()
    {
        const KineticState& k = state.kinetic_state;
        on_line_after_start_up();
        main->menu_action("mnuFuncKinetic")->trigger();
        ASSERT_NE(kinetic_window(), nullptr);
        control("sample blank");
        main->tbToolBar_ButtonClick("Zero");
        ASSERT_TRUE(run([&] { return k.zero_done && state.reply_route == ROUTE_MAIN && !state.pending_zero.pending; },
                        20000));
        control("sample ramp");
        main->tbToolBar_ButtonClick("Read");
    }

    // The toolbar button, then simulated time until the run has stored `readings` in all.
    void run_to(const QString& key, int readings)
    {
        main->tbToolBar_ButtonClick(key);
        ASSERT_TRUE(run([&] { return state.photometry_state.reading_count >= readings && main->toolbar_button_enabled(3); },
                        20000))
            << key.toStdString() << ": " << state.photometry_state.reading_count << " readings";
    }

    // One damaged copy of batch "good" in table parameter: the row ParaSeqNo `seq` holds `value`.
    struct Damage {
        const char* why;
        int seq;
        const char* value;
        bool refused = true;
    };

    // File > Load parameter of each damaged copy of "good". A refused copy shows the box, leaves
    // `setup()`, the function and its result window (`window`) as they were and sends the
    // instrument nothing but the command's own traffic (the readiness query of the link's restart
    // and the closing reading at the target wavelength); a kept one opens `dialog`.
    void load_damaged(const std::vector<Damage>& cases, const QString& dialog,
                      const std::function<QStringList()>& setup, const std::function<QWidget*()>& window)
    {
        const int16_t function = state.current_function;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Damage& c = cases[i];
            SCOPED_TRACE(c.why);
            const QString name = QStringLiteral("copy%1").arg(i);
            ASSERT_TRUE(copy_batch_with(false, "good", name, {QString(), c.seq}, QString::fromLatin1(c.value)));
            const QStringList before = setup();
            QWidget* shown = window();
            modal_shown.clear();
            if (c.refused)
                prompts.expect("The batch is damaged and was not loaded.");
            const QStringList sent = open_batch(false, name);
            EXPECT_TRUE(prompts.unmet().isEmpty());
            EXPECT_EQ(modal_shown.contains(dialog), !c.refused);
            if (!c.refused)
                continue;
            EXPECT_EQ(setup(), before);
            EXPECT_EQ(window(), shown);
            EXPECT_EQ(state.current_function, function);
            EXPECT_EQ(sent, (QStringList{"78", "06 01 f4"}));
        }
    }
};

TEST_F(BatchRoundTripTest, ReadingsSavedAsABatchComeBackIntoTheTable)
{
    modal_answer = [](QDialog* dialog) {
        if (auto* setup = qobject_cast<dlgPhotometry*>(dialog)) {
            setup->txtInst[0]->setText("3");
            setup->txtLambda[0]->setText("450");
            setup->txtLambda[1]->setText("550");
            setup->txtLambda[2]->setText("650");
            setup->cmdOk->click();
        } else if (auto* chooser = qobject_cast<DlgLoadData*>(dialog)) {
            EXPECT_EQ(chooser->msgData->text(1, 0).trimmed(), "B1");
            chooser->msgData_Click(1);
            chooser->OKButton_Click();
        }
        return dialog->result();
    };
    main->select_function(FUNC_PHOTOMETRY);
    ASSERT_EQ(modal_shown, QStringList{"dlgPhotometry"});
    ASSERT_NE(photometry(), nullptr);
    EXPECT_EQ(state.photometry_state.wavelength_count, 3);
    // Opened at a working size, not collapsed to its title bar.
    auto* frame = qobject_cast<QMdiSubWindow*>(photometry()->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_GE(photometry()->width(), 400);
    EXPECT_GE(photometry()->height(), 250);
    EXPECT_GT(photometry()->fgdData->height(), 100);

    run_to("Zero", 3);
    run_to("Read", 6);
    const Grid& grid = *photometry()->fgdData;
    const QStringList before = grid_rows(grid, 2);
    EXPECT_EQ(before[0], "No. (Unit=ABS)|      450nm|      550nm|      650nm");
    EXPECT_TRUE(before[1].startsWith(" 1  V Zero|0.000|")) << before[1].toStdString();
    EXPECT_TRUE(before[2].startsWith(" 2  V|")) << before[2].toStdString();
    EXPECT_EQ(before[2].count('|'), 3);

    prompts.expect_input("batch name", QStringLiteral("B1"));
    main->mnuFileSaveD_Click();
    EXPECT_EQ(main->panel_text(6), "Save data completed!");

    photometry()->clear_form();
    EXPECT_TRUE(photometry()->fgdData->text(1, 1).isEmpty());
    state.photometry_state.wavelength[1] = 600;  // the batch brings its own parameters back

    main->mnuFileOpenD_Click();
    ASSERT_NE(photometry(), nullptr);
    EXPECT_EQ(state.current_function, FUNC_PHOTOMETRY);
    EXPECT_EQ(state.photometry_state.wavelength[1], 550);
    EXPECT_EQ(state.photometry_state.reading_count, 6);
    // The batch holds the readings, not the row marks: every row comes back selected.
    QStringList expected = before;
    expected[1].replace(" Zero|", "|");
    EXPECT_EQ(grid_rows(*photometry()->fgdData, 2), expected);
    EXPECT_EQ(main->panel_text(6), "Load data completed!");
}

// A kinetics sample read from the toolbar and saved through File > Save data holds its output
// values; with the function chosen again its window is empty, and File > Load data shows the run
// whole: the trace, the output row, the fit, on the report too.
TEST_F(BatchRoundTripTest, KineticRunSavedAsABatchComesBackWhole)
{
    KineticState& k = state.kinetic_state;
    // Reports without the time of day, which may move on between the two previews compared.
    k.print_date = 0;
    ASSERT_NO_FATAL_FAILURE(read_kinetic_ramp());
    ASSERT_TRUE(run([&k] { return k.sample_count == 1; }, 60000));

    const std::array<double, 281> trace = k.org_data;
    const QStringList output = grid_rows(*kinetic_window()->fgdValley, 1);
    const QString kb = "Kb = " + format_number(k.kb, "#0.0000");
    ASSERT_NE(kb, "Kb = 0.0000");
    const QStringList printed = report_preview_texts(*main);
    ASSERT_TRUE(printed.contains(kb));
    prompts.expect_input("batch name", QStringLiteral("K1"));
    main->mnuFileSaveD_Click();
    EXPECT_EQ(main->panel_text(6), "Save data completed!");
    const Recordset values =
        open_recordset("SELECT ParaValue FROM data WHERE ParaType='V' AND BatchName='K1' ORDER BY ParaSeqNo");
    QStringList saved;
    for (int i = 0; i < values.record_count(); ++i)
        saved << values.value(i, 0).toString();
    EXPECT_EQ(saved, output[1].split('|').mid(1));

    main->menu_action("mnuFuncKinetic")->trigger();
    ASSERT_NE(kinetic_window(), nullptr);
    EXPECT_EQ(grid_rows(*kinetic_window()->fgdValley, 1)[1], "||||");

    open_batch(true, "K1");
    EXPECT_EQ(status_after_load, "Load data completed!");
    ASSERT_NE(kinetic_window(), nullptr);
    for (std::size_t i = 0; i < trace.size(); ++i)
        EXPECT_EQ(double_text(k.org_data[i]), double_text(trace[i])) << i;
    EXPECT_EQ(grid_rows(*kinetic_window()->fgdValley, 1), output);
    EXPECT_EQ(k.run_count, 1);
    EXPECT_EQ(report_preview_texts(*main).join(" | ").toStdString(), printed.join(" | ").toStdString());
    EXPECT_GT(pixels_of(report_preview_picture(*main), QColor(255, 0, 0)), 0);
}

// A kinetics sample ended after about a hundred of its points, by Stop or by the instrument
// falling silent, after a whole sample left its fit in the record. The window shows the trace as
// measured and no fit; the report, the graph's quick print and the export print no fit either, a
// point past the cut is neither tracked nor read, and a tracked point has no fitted value. The
// batch holds the measured points and no more, and File > Load data shows the trace, the report,
// the export and the read-out as the cut left them.
TEST_F(BatchRoundTripTest, KineticSampleCutShortComesBackAsMeasured)
{
    KineticState& k = state.kinetic_state;
    k.print_date = 0;
    const QRegularExpression fit_number(QStringLiteral("K[ab] = *-?\\d"));
    for (const bool silence : {false, true}) {
        const QString name = silence ? QStringLiteral("KCut") : QStringLiteral("KStopped");
        SCOPED_TRACE(name.toStdString());
        ASSERT_NO_FATAL_FAILURE(read_kinetic_ramp());
        ASSERT_TRUE(run([&k] { return k.sample_count == 1; }, 60000));
        ASSERT_NE(format_number(k.ka, "#0.0000").toStdString(), "0.0000") << "no fit for the cut sample to leave out";
        main->tbToolBar_ButtonClick("Read");
        ASSERT_TRUE(run([&k] { return k.trace_points >= 100; }, 60000));
        if (silence) {
            ASSERT_NO_FATAL_FAILURE(cut_by_silence());
        } else {
            main->tbToolBar_ButtonClick("Stop");
        }
        const int n = k.trace_points;
        ASSERT_LT(n, 281);
        QStringList measured;
        for (int i = 0; i < n; ++i)
            measured << double_text(k.org_data[size_t(i)]);
        const QColor trace(255, 0, 0);
        const int shown_end = right_most_x(kinetic_window()->picKinetic->canvas().image(), trace, kInsidePlot);
        EXPECT_NEAR(shown_end, 59 + n, 1);
        const QStringList report = report_preview_texts(*main);
        EXPECT_EQ(report.filter(QRegularExpression("^K[ab] =")).join(" | ").toStdString(), "Ka =  | Kb = ");
        const QImage report_picture = report_preview_picture(*main);
        const QString quick = fresh_folder("kinetic_cut") + "/graph.pdf";
        {
            PdfPrintTarget target(quick);
            set_print_target(&target);
            kinetic_window()->cmdQuickPrint[0]->click();
            set_print_target(nullptr);
        }
        EXPECT_TRUE(pdf_text(quick).contains("Ka =")) << qPrintable(pdf_text(quick));
        EXPECT_FALSE(pdf_text(quick).contains(fit_number)) << qPrintable(pdf_text(quick));
        const QStringList exported = exported_sheet(*main, prompts, name + "Shown", "Read data");
        EXPECT_EQ(exported.size(), n);

        // A right click where the trace was measured tracks its value without a fitted one; past
        // the cut none is tracked.
        for (const int column : {n / 2, n + 10})
            QTest::mouseClick(kinetic_window()->picKinetic, Qt::RightButton, {}, QPoint(60 + column, 150));
        const QStringList tracked = grid_rows(*kinetic_window()->fgdTrack, 2);
        EXPECT_TRUE(tracked[1].startsWith(" 1  V|")) << qPrintable(tracked[1]);
        EXPECT_TRUE(tracked[1].endsWith("|" + format_number(k.org_data[size_t(n / 2)], "#0.000") + "A|"))
            << qPrintable(tracked[1]);
        EXPECT_EQ(tracked[2].toStdString(), "|||");
        EXPECT_EQ(exported_sheet(*main, prompts, name + "Tracked", "Track data").join('\n').toStdString(),
                  tracked.mid(0, 2).join('\n').toStdString());

        const QStringList rows = save_data_through_menu(*main, state, prompts, name);
        const QStringList trace_rows = rows.filter(QRegularExpression("^D\\|"));
        ASSERT_EQ(trace_rows.size(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(trace_rows[i], QStringLiteral("D||%1|%2").arg(i + 1).arg(measured[i]));

        main->menu_action("mnuFuncKinetic")->trigger();
        ASSERT_NE(kinetic_window(), nullptr);
        open_batch(true, name);
        EXPECT_EQ(status_after_load, "Load data completed!");
        EXPECT_EQ(k.trace_points, n);
        QStringList loaded;
        for (int i = 0; i < n; ++i)
            loaded << double_text(k.org_data[size_t(i)]);
        EXPECT_EQ(loaded, measured);
        EXPECT_EQ(right_most_x(kinetic_window()->picKinetic->canvas().image(), trace, kInsidePlot), shown_end);
        EXPECT_EQ(report_preview_texts(*main).join(" | ").toStdString(), report.join(" | ").toStdString());
        EXPECT_TRUE(report_preview_picture(*main) == report_picture) << "the report's graph is not the one shown";
        EXPECT_EQ(exported_sheet(*main, prompts, name + "Loaded", "Read data"), exported);
        // The loaded sample's cross-hair reads the measured value and no fit; past the cut, nothing.
        for (const int column : {n / 2, n + 10}) {
            QTest::mouseMove(kinetic_window()->picKinetic, QPoint(60 + column, 150));
            const QString value = column < n ? format_number(k.org_data[size_t(column)], "#0.000") : QString();
            const QString text = kinetic_window()->lblValue[0]->text();
            EXPECT_TRUE(text.endsWith("Org. Data= " + value + "  Fit Data= ")) << column << " " << qPrintable(text);
        }
    }
}

// The photometry dialog keeps its wavelengths within 330..1100 nm, the factor and K1, K2 within
// 0..10000, 1..99 cycles 0..9999 s apart, and an equation in use on wavelengths in use.
TEST_F(BatchRoundTripTest, PhotometryBatchTheDialogWouldNotKeepIsRefused)
{
    modal_answer = [](QDialog* dialog) {
        if (auto* setup = qobject_cast<dlgPhotometry*>(dialog)) {
            setup->Check2->setChecked(true);
            setup->cmdOk->click();
        }
        return dialog->result();
    };
    main->select_function(FUNC_PHOTOMETRY);
    ASSERT_NE(photometry(), nullptr);
    ASSERT_EQ(state.photometry_state.wavelength_count, 3);
    prompts.expect_input("batch name", QStringLiteral("good"));
    main->mnuFileSaveP_Click();

    // Rows: 1 count, 2-4 wavelengths, 7 factor, 8 cycles, 9 interval, 19-22 WL1-WL4, 26 K1, 27 K2.
    const std::vector<Damage> cases = {
        {"wavelength under 330 nm", 2, "329"},
        {"wavelength over 1100 nm", 4, "1101"},
        {"wavelength of 5000 nm", 3, "5000"},
        {"wavelength not a number", 2, "abc"},
        {"factor below 0", 7, "-0.5"},
        {"factor over 10000", 7, "10000.5"},
        {"factor not a number", 7, "x"},
        {"no cycle", 8, "0"},
        {"100 cycles", 8, "100"},
        {"cycles not a whole number", 8, "1.5"},
        {"interval below 0", 9, "-1"},
        {"interval over 9999 s", 9, "10000"},
        {"K1 below 0", 26, "-1"},
        {"K2 over 10000", 27, "10001"},
        {"K2 not a number", 27, "1e"},
        {"equation on the 4th of 3 wavelengths", 19, "4"},
        {"wavelength of 1100 nm", 2, "1100", false},
        {"factor of 10000", 7, "10000", false},
        {"equation on the 3rd wavelength", 22, "3", false},
    };
    load_damaged(cases, "dlgPhotometry", [this] {
        const PhotometryState& p = state.photometry_state;
        QStringList f{QString::number(p.wavelength_count)};
        for (int i = 0; i < 10; ++i)
            f << QString::number(p.wavelength[i]);
        for (double v : {double(p.factor), double(p.cycle_number), double(p.cycle_interval), p.equation_k1,
                         p.equation_k2, double(p.advanced_equation), double(p.equation_wl1), double(p.equation_wl4)})
            f << QString::number(v);
        return f;
    }, [this] { return photometry(); });
}

// The spectrum dialog keeps the scan within 330..1100 nm and at least 2 nm wide, the limits
// within the measure mode's range and at least 0.001 ABS apart, and the speed among its entries.
TEST_F(BatchRoundTripTest, SpectrumBatchTheDialogWouldNotKeepIsRefused)
{
    modal_answer = [](QDialog* dialog) {
        if (auto* setup = qobject_cast<dlgSpectrum*>(dialog))
            setup->cmdOk->click();
        return dialog->result();
    };
    main->select_function(FUNC_SPECTRUM);
    ASSERT_NE(main->forms().loaded("frmSpectrum"), nullptr);
    prompts.expect_input("batch name", QStringLiteral("good"));
    main->mnuFileSaveP_Click();

    // Rows: 1 start, 2 stop (400 and 800 nm), 3 measure mode, 4 low, 5 high (0 and 3 ABS), 6 speed.
    const std::vector<Damage> cases = {
        {"start under 330 nm", 1, "329"},
        {"stop over 1100 nm", 2, "1101"},
        {"start of 5000 nm", 1, "5000"},
        {"start not a number", 1, "UV"},
        {"range of 1 nm", 2, "401"},
        {"low under -0.3 ABS", 4, "-0.31"},
        {"high over 3 ABS", 5, "3.01"},
        {"limits 0.0005 ABS apart", 4, "2.9995"},
        // The double-precision difference of 3 and 2.999 falls just short of 0.001.
        {"limits 2.999 and 3 ABS", 4, "2.999"},
        {"high not a number", 5, "3,0"},
        {"speed 3", 6, "3"},
        {"range of 2 nm", 2, "402", false},
        {"limits 0.002 ABS apart", 4, "2.998", false},
        {"%T over 0 to 3", 3, "1", false},
    };
    load_damaged(cases, "dlgSpectrum", [this] {
        const SpectrumState& s = state.spectrum_state;
        QStringList f;
        for (double v : {s.start_wavelength, s.stop_wavelength, double(s.measure_mode), s.low_value, s.high_value,
                         double(s.scan_speed)})
            f << QString::number(v);
        return f;
    }, [this] { return main->forms().loaded("frmSpectrum"); });
}

// Curves beyond the range of a double would be stored as no number: the toolbar's "Scan add" and
// "Smooth" refuse them and change nothing, and the curves "Save data" stores through the File menu
// load back as they were.
TEST_F(BatchRoundTripTest, SpectrumCurvesStayNumbersThatLoadBack)
{
    modal_answer = [](QDialog* dialog) {
        if (auto* setup = qobject_cast<dlgSpectrum*>(dialog))
            setup->cmdOk->click();
        return dialog->result();
    };
    main->select_function(FUNC_SPECTRUM);
    ASSERT_NE(main->forms().loaded("frmSpectrum"), nullptr);
    // One stored curve over the 390..810 nm of the scan, as a scan leaves it: 1.0 to 2.2 ABS.
    SpectrumState& s = state.spectrum_state;
    for (int nm = s.scan_start; nm <= s.scan_stop; ++nm)
        state.spectra[1][nm - 320] = 1.0 + nm % 7 * 0.2;
    s.curve_count = 1;
    s.curve_state[1] = 2;
    s.active_curve = 0;
    main->toolbar_enable_end_of_run();

    const auto scan_add = [this](const char* k1) {
        modal_answer = [k1](QDialog* dialog) {
            if (auto* add = qobject_cast<frmAdvance*>(dialog)) {
                add->txtScan[0]->setText(QString::fromLatin1(k1));
                add->cmdOk->click();
            }
            return dialog->result();
        };
        main->tbToolBar_ButtonClick("Scan add");
        modal_answer = nullptr;
    };
    // 1E+308 x 2.2 + 2.2 + 1 is beyond the double range.
    prompts.expect("The result is too large!");
    scan_add("1e308");
    EXPECT_TRUE(prompts.unmet().isEmpty());
    EXPECT_EQ(s.curve_count, 1);
    // 5E+307 x 2.2 + 2.2 + 1 is not, but the smoothing's sums are.
    scan_add("0.5e308");
    ASSERT_EQ(s.curve_count, 2);
    const auto curve = state.spectra[2];
    prompts.expect("The result is too large!");
    modal_answer = [](QDialog* dialog) {
        if (auto* smooth = qobject_cast<frmPopup*>(dialog))
            smooth->Toolbar1_ButtonClick("Smooth low");
        return dialog->result();
    };
    main->tbToolBar_ButtonClick("Smooth");
    modal_answer = nullptr;
    EXPECT_TRUE(prompts.unmet().isEmpty());
    EXPECT_EQ(state.spectra[2], curve);

    prompts.expect_input("batch name", QStringLiteral("curves"));
    main->mnuFileSaveD_Click();
    EXPECT_EQ(main->panel_text(6), "Save data completed!");
    s.curve_count = 0;
    state.spectra[2].fill(0);
    open_batch(true, "curves");
    EXPECT_TRUE(prompts.unexpected().isEmpty()) << qPrintable(prompts.unexpected().join(" | "));
    EXPECT_EQ(status_after_load, "Load data completed!");
    ASSERT_EQ(s.curve_count, 2);
    for (int nm = s.scan_start; nm <= s.scan_stop; ++nm)
        EXPECT_EQ(double_text(state.spectra[2][nm - 320]), double_text(curve[nm - 320])) << nm;
}

}  // namespace
}  // namespace taviro::test
