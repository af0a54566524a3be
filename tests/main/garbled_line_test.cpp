// Photometry through the window, on the real serial backend, with the simulator program on a
// pseudo-terminal garbling the code of every eleventh reply (the start-up's eleventh is the
// acknowledgement of the go-to command that ends it). At 489 nm the blank's signal has a reading's
// code for its high byte, so a stream read one byte off would look like readings.
#include "simulator_on_pty.h"

#include "core/format.h"
#include "photometry/frmPhotometry.h"
#include "platform/grid.h"

namespace taviro::test {
namespace {

using GarbledLineTest = SimulatorOnPtyFixture<>;

// Twenty Reads of the blank, one row each: every row and every number panel 2 shows is the blank's
// absorbance, and each Read is heard to its end.
TEST_F(GarbledLineTest, EveryPhotometryRowIsATrueReadingAndTheProgramHearsToTheEnd)
{
    PhotometryState& p = state.photometry_state;
    p.wavelength_count = 1;
    p.wavelength[0] = 489;
    p.cycle_number = 1;
    ASSERT_NO_FATAL_FAILURE(start(sim, {"--sample", "blank", "--garble", "11"}));
    ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->show_port_dialog(); }));
    main->select_function(FUNC_PHOTOMETRY);
    main->show();
    auto* window = qobject_cast<frmPhotometry*>(main->forms().loaded("frmPhotometry"));
    ASSERT_NE(window, nullptr);

    QStringList panel2;
    const auto note_panel2 = [&] {
        const QString text = main->panel_text(2);
        if (!text.isEmpty() && !panel2.contains(text))
            panel2 << text;
    };
    constexpr int kReads = 20;
    for (int read = 1; read <= kReads; ++read) {
        SCOPED_TRACE(read);
        ASSERT_NO_FATAL_FAILURE(click_tool(3));
        ASSERT_TRUE(spin_until([&] {
            note_panel2();
            return p.reading_count == read && !window->run_active() && main->toolbar_button_enabled(3);
        }, kPatientMs)) << "the Read was not heard to its end";
    }
    for (int row = 1; row <= kReads; ++row) {
        const QString cell = window->fgdData->text(row, 1);
        EXPECT_FALSE(cell.isEmpty()) << row;
        EXPECT_NEAR(val(cell), 0.0, 0.0015) << "row " << row << ": " << cell.toStdString();
    }
    for (const QString& text : panel2)
        EXPECT_NEAR(val(text), 0.0, 0.0015) << "panel 2: " << text.toStdString();
    EXPECT_GT(main->link().unexpected_reply_count(), 0) << "nothing was garbled";
}

}  // namespace
}  // namespace taviro::test
