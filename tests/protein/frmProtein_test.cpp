// The protein result window on the real main window: the function menu with the dialog, the run
// preparation, the graph picture and its scroll bars, and the graphs on a recording surface.
#include "protein_window_fixture.h"

#include "protein/protein_graphs.h"

#include "chart/chart_picture.h"
#include "core/palette_scaling.h"
#include "doubles/recording_surface.h"
#include "platform/window_units.h"

#include <QComboBox>
#include <QFrame>
#include <QScrollBar>

namespace taviro::test {
namespace {

TEST_F(ProteinWindow, MenuShowsTheWindowThenTheDialogAndOkPreparesTheRun)
{
    frmProtein* w = open({3, 2, 3, {1, 2, 4}, 2});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(modal_shown, QStringList{"dlgProtein"});
    EXPECT_EQ(state.current_function, FUNC_PROTEIN);
    EXPECT_EQ(w->windowTitle(), "Protein Analysis");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->tspData->tabText(0), "Standard data");
    EXPECT_EQ(w->tspData->tabText(1), "Sample data");
    EXPECT_TRUE(w->Frame1[0]->isVisible());
    EXPECT_FALSE(w->Frame1[1]->isVisible());
    EXPECT_TRUE(w->picProtein->isVisible());

    // (R + 1) x n + 1 rows, the standard's concentration on all its rows.
    ASSERT_EQ(w->fgdData->rows(), 10);
    EXPECT_EQ(row(*w->fgdData, 0), (QStringList{"No.", "Conc.", "ABS", "Cal-Conc.", "Diff", "%CV"}));
    const QStringList labels{" 1- 1", " 1- 2", "Avg1", " 2- 1", " 2- 2", "Avg2", " 3- 1", " 3- 2", "Avg3"};
    const QStringList conc{"1.000", "1.000", "1.000", "2.000", "2.000", "2.000", "4.000", "4.000", "4.000"};
    for (int r = 1; r <= 9; ++r) {
        EXPECT_EQ(w->fgdData->text(r, 0), labels[r - 1]);
        EXPECT_EQ(w->fgdData->text(r, 1), conc[r - 1]);
        EXPECT_EQ(w->fgdData->text(r, 2), "");
    }
    ASSERT_EQ(w->fgdSample->rows(), 5);
    EXPECT_EQ(row(*w->fgdSample, 0), (QStringList{"No.", "ABS", "Conc.", "%CV"}));
    EXPECT_EQ(p().conc_axis_min, 0);
    EXPECT_EQ(p().conc_axis_max, 4);
    EXPECT_TRUE(p().reading_standards);
    EXPECT_FALSE(p().curve_valid);
    EXPECT_TRUE(toolbar_is({1, 2, 3}));
    // OK keeps the dialog loaded; the reports read it.
    EXPECT_NE(dialog(), nullptr);
}

// "Clear data" after the number was lowered without OK: the stored count still holds, and the
// rows the dialog's table no longer has read as empty.
TEST_F(ProteinWindow, ClearDataAfterLoweringTheNumberReadsMissingRowsAsEmpty)
{
    frmProtein* w = open({3, 1, 1, {1, 2, 4}, 2});
    dlgProtein* d = dialog();
    ASSERT_NE(d, nullptr);
    d->txtStandard[0]->setText("2");
    d->standards_table().set_text(1, 1, "5");
    d->standards_table().set_text(2, 1, "6");
    d->cmdClear->click();
    EXPECT_EQ(p().standard_count, 3);
    ASSERT_EQ(w->fgdData->rows(), 7);
    EXPECT_EQ(w->fgdData->text(1, 1), "5.000");
    EXPECT_EQ(w->fgdData->text(3, 1), "6.000");
    EXPECT_EQ(w->fgdData->text(5, 1), "0.000");
    EXPECT_EQ(w->fgdData->text(6, 1), "0.000");
    EXPECT_EQ(p().conc_axis_max, 6);
}

TEST_F(ProteinWindow, SetupCancelUnloadsTheDialogAndTheNextSetupShowsTheRecord)
{
    open({2, 2, 1, {1, 3}, 2});
    dialog()->txtInst[2]->setText("4");
    modal_answer = [](QDialog*) { return int(QDialog::Rejected); };
    modal_shown.clear();
    main->tbToolBar_ButtonClick("Setup");
    EXPECT_EQ(modal_shown, QStringList{"dlgProtein"});
    EXPECT_EQ(dialog(), nullptr);
    // The next Setup loads it afresh from protein_state.
    modal_answer = [this](QDialog* d) {
        auto* dlg = qobject_cast<dlgProtein*>(d);
        EXPECT_EQ(dlg->txtInst[2]->text(), "2");
        EXPECT_EQ(dlg->txtLambda->text(), "595");
        return int(QDialog::Rejected);
    };
    main->tbToolBar_ButtonClick("Setup");
}

// A refused OK keeps the newly chosen assay: after Cancel the next Setup shows that assay with
// its wavelength, which the record then holds for the run's zero and readings.
TEST_F(ProteinWindow, RefusedOkKeepsTheNewAssayForTheNextSetup)
{
    open({2, 1, 1, {1, 3}, 2});
    ASSERT_EQ(p().assay_type, 0);
    modal_answer = [this](QDialog* d) {
        auto* dlg = qobject_cast<dlgProtein*>(d);
        dlg->cmbInst->setCurrentIndex(1);
        dlg->tspFit->setCurrentIndex(3);  // second order: three standards needed
        prompts.expect("The standard number must >=3!");
        dlg->cmdOk->click();
        dlg->cmdCancel->click();
        return dlg->result();
    };
    main->tbToolBar_ButtonClick("Setup");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(p().assay_type, 1);
    EXPECT_EQ(p().fit_type, 2);

    QString assay;
    QString wavelength;
    int16_t fit = 0;
    modal_answer = [&](QDialog* d) {
        auto* dlg = qobject_cast<dlgProtein*>(d);
        assay = dlg->cmbInst->currentText();
        wavelength = dlg->txtLambda->text();
        fit = dlg->fit_tab();
        return int(QDialog::Rejected);
    };
    main->tbToolBar_ButtonClick("Setup");
    EXPECT_EQ(assay, "Lowry Protein Analysis,high sensitivity");
    EXPECT_EQ(wavelength, "750");
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(p().wavelength_text, "750");
}

// The picture of both graphs scrolls in its viewport; a viewport of 5000 x 4000 twips shows
// both bars with maxima of the size differences.
TEST_F(ProteinWindow, GraphPictureScrollsInItsViewport)
{
    frmProtein* w = open({});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->picProtein->width(), twips_to_px(w, 5600));
    EXPECT_EQ(w->picProtein->height(), twips_to_px(w, 9280));
    w->resize(twips_to_px(w, 10300), twips_to_px(w, 4600));
    EXPECT_NEAR(w->PicScroll->width(), twips_to_px(w, 5000), 1);
    EXPECT_NEAR(w->PicScroll->height(), twips_to_px(w, 4000), 1);
    EXPECT_FALSE(w->HScroll1->isHidden());
    EXPECT_FALSE(w->VScroll1->isHidden());
    EXPECT_EQ(w->HScroll1->maximum(), w->picProtein->width() - w->PicScroll->width());
    EXPECT_EQ(w->VScroll1->maximum(), w->picProtein->height() - w->PicScroll->height());
    EXPECT_NEAR(w->HScroll1->maximum(), twips_to_px(w, 600), 1);
    EXPECT_NEAR(w->VScroll1->maximum(), twips_to_px(w, 5280), 1);
    w->VScroll1->setValue(w->VScroll1->maximum());
    EXPECT_EQ(w->picProtein->y(), -w->VScroll1->maximum());
    // The lower panel's frame is on the picture, not only drawn once on a repaint.
    const QImage& img = w->picProtein->canvas().image();
    EXPECT_EQ(img.pixelColor(200, 450), QColor(255, 255, 224));
    EXPECT_EQ(img.pixelColor(200, 470), QColor(255, 0, 0));

    // A large window shows the whole picture without bars.
    w->resize(twips_to_px(w, 13000), twips_to_px(w, 10500));
    EXPECT_TRUE(w->HScroll1->isHidden());
    EXPECT_TRUE(w->VScroll1->isHidden());
}

class ProteinGraphs : public ::testing::Test {
protected:
    ProteinGraphs()
    {
        init_colors(state);
        ProteinState& p = state.protein_state;
        p.standard_count = 3;
        p.standard_replicates = 2;
        p.standard_row_count = 9;
        p.unit = "ug/mL";
        p.conc_axis_min = 0;
        p.conc_axis_max = 4.4;
        p.low_value = 0;
        p.high_value = 0.5;
        p.diff_axis_max = 0.22;
        p.diff_axis_min = -0.22;
        p.ka = 10;
        p.kb = 0;
        p.kc = 0;
        table.set_rows(10);
        table.set_cols(6);
        const char* cells[9][3] = {{"1.000", "0.100", "0.050"},  {"1.000", "0.110", "0.150"},
                                   {"1.000", "0.105", "0.100"},  {"2.000", "0.200", "0.000"},
                                   {"2.000", "0.180", "-0.200"}, {"2.000", "0.190", "-0.100"},
                                   {"4.000", "0.400", "0.000"},  {"4.000", "0.420", "0.200"},
                                   {"4.000", "0.410", "0.100"}};
        for (int r = 1; r <= 9; ++r) {
            table.set_text(r, 1, cells[r - 1][0]);
            table.set_text(r, 2, cells[r - 1][1]);
            table.set_text(r, 4, cells[r - 1][2]);
        }
    }
    ScriptedPrompts prompts;
    SharedState state;
    TextTableModel table;
    RecordingSurface pic{1};
    bool warned = false;
};

TEST_F(ProteinGraphs, DifferencePanelFrameLabelsAndZeroLine)
{
    draw_diff_panel(pic, state.protein_state);
    const DrawOp* diff = pic.find_text("(Diff)");
    ASSERT_NE(diff, nullptr);
    EXPECT_DOUBLE_EQ(diff->x1, 45 - pic.text_width("(ABS)"));
    EXPECT_DOUBLE_EQ(diff->y1, 410);
    const QStringList labels{"0.220", "0.132", "0.044", "-0.044", "-0.132", "-0.220"};
    for (int i = 0; i < 6; ++i) {
        const DrawOp* t = pic.find_text(labels[i]);
        ASSERT_NE(t, nullptr) << labels[i].toStdString();
        EXPECT_DOUBLE_EQ(t->y1, 394 + 28 * i);
        EXPECT_DOUBLE_EQ(t->x2, 45);
    }
    const DrawOp* caption = pic.find_text("Conc(ug/mL)");
    ASSERT_NE(caption, nullptr);
    EXPECT_DOUBLE_EQ(caption->x2, 340);
    EXPECT_DOUBLE_EQ(caption->y1, 565);
    EXPECT_NE(pic.find_text("4.400"), nullptr);
    bool zero_line = false;
    for (const DrawOp& op : pic.ops_of(DrawOp::Kind::Line))
        zero_line |= op.y1 == 470 && op.y2 == 470 && op.x1 == 60 && op.x2 == 340 && op.color == QColor(255, 0, 0);
    EXPECT_TRUE(zero_line);
    // 41 ticks along the bottom and 21 along the side, a light and a dark line each.
    EXPECT_EQ(pic.count(DrawOp::Kind::Line), 4 + 1 + 2 * 41 + 2 * 21);
}

TEST_F(ProteinGraphs, PointsTakeTheReplicateOrAverageColourInBothGraphs)
{
    draw_protein_curve(state, pic, table, false, warned);
    const auto boxes = pic.ops_of(DrawOp::Kind::Box);
    ASSERT_EQ(boxes.size(), 18u);
    int avg = 0;
    int replicate = 0;
    for (const DrawOp& b : boxes) {
        if (b.color == QColor(255, 0, 0))
            ++avg;
        else if (b.color == QColor(0, 0, 255))
            ++replicate;
    }
    EXPECT_EQ(avg, 6);
    EXPECT_EQ(replicate, 12);
    // Row 1: conc 1 at x 59 + round(280 / 4.4) = 123; ABS 0.1 at y 300 - 56 = 244; Diff 0.05 at
    // 540 - round(140 * 0.27 / 0.44) = 454.
    EXPECT_DOUBLE_EQ(boxes[0].x1, 121);
    EXPECT_DOUBLE_EQ(boxes[0].y1, 242);
    EXPECT_DOUBLE_EQ(boxes[1].y1, 452);
    EXPECT_FALSE(warned);
}

TEST_F(ProteinGraphs, CurveBeyondTheAxisIsClampedAndEmptyCellsGetNoPoint)
{
    // A model starting left of the axis: Conc = 10 * ABS - 1.
    state.protein_state.kb = -1;
    table.set_text(2, 2, "");
    table.set_text(3, 4, "");
    for (bool second : {false, true}) {
        pic.clear_ops();
        draw_protein_curve(state, pic, table, second, warned);
        const auto lines = pic.ops_of(DrawOp::Kind::Line);
        ASSERT_EQ(lines.size(), 280u);
        // The first steps lie on x = 59: black for first order, the fill for second order.
        EXPECT_EQ(lines[0].x1, 59);
        EXPECT_EQ(lines[0].color, second ? QColor(255, 255, 224) : QColor(0, 0, 0));
        EXPECT_EQ(lines.back().color, QColor(255, 0, 0));
        EXPECT_EQ(pic.ops_of(DrawOp::Kind::Box).size(), 16u);
    }
}

TEST_F(ProteinGraphs, ZeroAbsorbanceSpanPinsPointsWithOneWarning)
{
    state.protein_state.high_value = 0;
    prompts.expect("Divide by zero. The data may be wrong!");
    draw_protein_curve(state, pic, table, false, warned);
    draw_protein_curve(state, pic, table, false, warned);
    EXPECT_TRUE(warned);
    for (const DrawOp& b : pic.ops_of(DrawOp::Kind::Box)) {
        if (b.y1 < 390) {
            EXPECT_DOUBLE_EQ(b.y1, 298);
        }
    }
    expect_prompts_settled(prompts);
}

}  // namespace
}  // namespace taviro::test
