// An operator's photometry session on the real main window and simulated instrument: setup
// through the menu, zero, read, save the data as a batch, clear, and load the batch back.
#include "system_fixture.h"

#include "core/codes.h"
#include "main/function_windows.h"
#include "photometry/dlgPhotometry.h"
#include "photometry/frmPhotometry.h"
#include "platform/grid.h"
#include "storage/DlgLoadData.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace taviro::test {
namespace {

class BatchRoundTripTest : public SystemFixture {
protected:
    void SetUp() override
    {
        SystemFixture::SetUp();
        register_function_windows(*main, state);
        main->show();
    }

    frmPhotometry* photometry() { return qobject_cast<frmPhotometry*>(main->forms().loaded("frmPhotometry")); }

    // The toolbar button, then simulated time until the run has stored `readings` in all.
    void run_to(const QString& key, int readings)
    {
        main->tbToolBar_ButtonClick(key);
        ASSERT_TRUE(run([&] { return state.photometry_state.reading_count >= readings && main->toolbar_button_enabled(3); },
                        20000))
            << key.toStdString() << ": " << state.photometry_state.reading_count << " readings";
    }

    QStringList table_rows(const Grid& grid, int rows)
    {
        QStringList out;
        for (int r = 0; r <= rows; ++r) {
            QStringList cells;
            for (int c = 0; c < grid.cols(); ++c)
                cells << grid.text(r, c);
            out << cells.join('|');
        }
        return out;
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
    main->mnuFuncPhotometry_Click();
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
    const QStringList before = table_rows(grid, 2);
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
    EXPECT_EQ(table_rows(*photometry()->fgdData, 2), expected);
    EXPECT_EQ(main->panel_text(6), "Load data completed!");
}

}  // namespace
}  // namespace taviro::test
