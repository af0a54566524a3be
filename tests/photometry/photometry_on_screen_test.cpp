// "Setup Photometry" shown on a real X server and used with the mouse and keyboard: the
// equation's wavelength lists, rebuilt when the focus enters them, keep what the operator picks
// from the open list, and the run and the report use the picked wavelengths. Run under xvfb-run
// with QT_QPA_PLATFORM=xcb (ctest does so).
#include "photometry_sim_fixture.h"

#include "core/format.h"
#include "photometry/dlgPhotometry.h"
#include "photometry/photometry_report.h"
#include "platform/grid.h"
#include "doubles/recording_surface.h"
#include "dialog_input.h"
#include "screen_input.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace taviro::test {
namespace {

class PhotometryOnScreen : public PhotometrySim {
protected:
    void SetUp() override
    {
        if (!on_x_server())
            GTEST_SKIP() << "needs an X server: run under xvfb-run with QT_QPA_PLATFORM=xcb";
        // Three wavelengths and the equation on, each WL on the first wavelength.
        PhotometryState& p = state.photometry_state;
        p.wavelength_count = 3;
        p.wavelength[0] = 450;
        p.wavelength[1] = 550;
        p.wavelength[2] = 650;
        p.advanced_equation = 1;
        p.equation_wl1 = p.equation_wl2 = p.equation_wl3 = p.equation_wl4 = 1;
    }
};

enum class PickBy { Mouse, KeysInOpenList };

// The operator types 700 over the third wavelength, then picks from each open list; the list of
// a box entered shows the wavelengths as typed, the pick stands once the list closes and the
// focus comes back to the box, and OK, Zero, Read and the report use it.
TEST_F(PhotometryOnScreen, WavelengthPickedFromTheOpenListStandsThroughOkReadAndReport)
{
    dlgPhotometry dlg(state);
    ASSERT_TRUE(dlg.Check2->isChecked());
    ASSERT_TRUE(show_active(&dlg));
    type_into(dlg.txtLambda[2], "700");

    const struct {
        int box;
        int row;
        const char* shown;
        PickBy by;
    } picks[] = {
        {0, 2, "550 nm", PickBy::Mouse},
        {2, 3, "700 nm", PickBy::KeysInOpenList},
        {3, 0, "None", PickBy::Mouse},
    };
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.shown);
        QComboBox* box = dlg.cmbWL[size_t(pick.box)];
        ASSERT_TRUE(open_list(box));
        EXPECT_EQ(items(box).join('/').toStdString(), "None/450 nm/550 nm/700 nm");
        ASSERT_TRUE(pick.by == PickBy::Mouse ? click_entry(box, pick.row) : key_to_entry(box, pick.row));
        EXPECT_TRUE(QTest::qWaitFor([box] { return QApplication::focusWidget() == box; }, kScreenWaitMs));
        EXPECT_EQ(box->currentText().toStdString(), pick.shown);
        EXPECT_EQ(dlgPhotometry::chosen_index(box), pick.row);
    }
    click(dlg.cmdOk);
    ASSERT_TRUE(QTest::qWaitFor([&dlg] { return !dlg.isVisible(); }, kScreenWaitMs));

    const PhotometryState& p = state.photometry_state;
    EXPECT_DOUBLE_EQ(p.wavelength[2], 700);
    EXPECT_EQ((std::array<int16_t, 4>{p.equation_wl1, p.equation_wl2, p.equation_wl3, p.equation_wl4}),
              (std::array<int16_t, 4>{2, 1, 3, 0}));

    ASSERT_TRUE(sim->instrument().set_sample("blank"));
    toolbar_zero();
    ASSERT_TRUE(run_to_end(20000));
    ASSERT_TRUE(sim->instrument().set_sample("bands"));
    toolbar_read();
    ASSERT_TRUE(run_to_end(20000));
    // R = 1 * (A550 - A450) - 1 * (A700 - 0), from the row's own cells (each rounded to 0.001).
    const TextTableModel& table = win().fgdData->table();
    const double a450 = val(table.text(2, 1));
    const double a550 = val(table.text(2, 2));
    const double a700 = val(table.text(2, 3));
    EXPECT_NEAR(a550 - a450, 1.092, 0.01);  // the sample makes the picks tell apart
    EXPECT_NEAR(val(table.text(2, 4)), (a550 - a450) - a700, 0.002);

    const QString equation = "R=1.000* (550 nm-450 nm)-1.000* (700 nm-None)";
    RecordingSurface report;
    draw_photometry_report(report, ReportTarget::Printer, 1.0f, state, photometry_report_input(dlg, table));
    EXPECT_TRUE(report.texts().contains(equation)) << report.texts().join(" | ").toStdString();
}

}  // namespace
}  // namespace taviro::test
