// The quantitation result window opened from the main window's Function menu, offscreen: the
// dialog then the window, its pages and tabs, the sample marks, closing.
#include "quant_main_fixture.h"

#include "chart/chart_picture.h"
#include "core/format.h"
#include "layout_check.h"

#include <QFrame>
#include <QImage>
#include <functional>
#include <tuple>
#include <vector>

namespace taviro::test {
namespace {

class QuantWindow : public QuantMainFixture {
protected:
    // The window of a run with three standards to read, on screen with the main window.
    frmQuant* shown_window_of_three_standards()
    {
        prompts.expect("Please press RUN to read standards!");
        open_quant({"500", 0, 1, "3", {{1, 1, "1"}, {2, 1, "2"}, {3, 1, "4"}}});
        main->show();
        return win();
    }
};

QStringList column(const Grid& g, int col, int last_row)
{
    QStringList out;
    for (int r = 0; r <= last_row; ++r)
        out << g.text(r, col);
    return out;
}

// Pixels of the picture that are neither white nor the plot's fill: what the curve, the squares
// and the frame drew.
int red_pixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(255, 0, 0))
                ++n;
    return n;
}

TEST_F(QuantWindow, FunctionMenuShowsTheDialogThenTheWindowByStandardType)
{
    struct Case {
        QuantSetupInput input;
        QString message;
        int tab;
        bool reading_standards;
        QStringList abs_column;  // rows 0..3 of fgdData column 2
        bool curve;
    };
    const Case cases[] = {
        {{"500", 0, 1, "3", {{1, 1, "0.5"}, {2, 1, "2"}, {3, 1, "1"}}},
         "Please press RUN to read standards!", 1, true, {"ABS", "", "", ""}, false},
        {{"500", 1, 2, "3", {{1, 1, "1"}, {1, 2, "0.11"}, {2, 1, "2"}, {2, 2, "0.2"}, {3, 1, "4"}, {3, 2, "0.41"}}},
         "Please press RUN to read samples!", 2, false, {"ABS", "0.110", "0.200", "0.410"}, true},
        {{"500", 2, 2, "3", {{1, 1, "2"}, {1, 2, "0.1"}}}, "Please press RUN to read samples!", 2, false,
         {"", "", "", ""}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " type " + std::to_string(c.input.type));
        prompts.expect(c.message);
        open_quant(c.input);
        ASSERT_EQ(modal_shown.last(), "dlgQuant");
        frmQuant* w = win();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(state.current_function, FUNC_QUANTITATIVE);
        EXPECT_EQ(w->windowTitle(), "Quantitative");
        EXPECT_EQ(w->selected_tab(), c.tab);
        EXPECT_EQ(w->current_page, c.tab - 1);
        EXPECT_FALSE(w->Frame1[c.tab - 1]->isHidden());
        EXPECT_TRUE(w->Frame1[2 - c.tab]->isHidden());
        EXPECT_EQ(w->tspData->tabText(0), "Standard data");
        EXPECT_EQ(w->tspData->tabText(1), "Sample data");
        EXPECT_EQ(state.quant_state.reading_standards, c.reading_standards);
        EXPECT_EQ(column(*w->fgdData, 2, 3), c.abs_column);
        EXPECT_EQ(column(*w->fgdSample, 0, 0), QStringList{"No."});
        EXPECT_EQ(state.quant_state.curve_valid, c.curve);
        EXPECT_EQ(red_pixels(w->picQuant->canvas().image()) > 100, c.curve);
        EXPECT_TRUE(main->forms().loaded("dlgQuant")->isHidden());
    }
    // Known factors 2 and 0.1 on fit tab 2.
    EXPECT_EQ(state.quant_state.ka, 2);
    EXPECT_EQ(state.quant_state.kb, 0.1);
    EXPECT_EQ(state.quant_state.r_squared, 1.0);
}

// The window at the size it opens with, half as large again, and at its minimum: nothing
// covers anything, no caption is cut.
TEST_F(QuantWindow, LaysOutWholeOnBothTabs)
{
    frmQuant* w = shown_window_of_three_standards();
    ASSERT_NE(w, nullptr);
    const QSize size = w->size();
    const QStringList faults = layout_faults_at_sizes(w, {size * 3 / 2, QSize()});
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join('\n'));
}

// The picture paints its image and nothing under it: at any window size it is never larger than
// the image, so no part of it is left showing stale screen contents.
TEST_F(QuantWindow, PictureNeverOutgrowsItsImage)
{
    frmQuant* w = shown_window_of_three_standards();
    ASSERT_NE(w, nullptr);
    const QSize opening = w->size();
    for (const QSize size : {opening, opening * 2, QSize(opening.width() * 3, opening.height()), opening}) {
        w->resize(size);
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        EXPECT_LE(w->picQuant->width(), w->picQuant->canvas().width());
        EXPECT_LE(w->picQuant->height(), w->picQuant->canvas().height());
        EXPECT_GT(w->picQuant->width(), 0);
    }
}
// A click on a read sample's row switches its mark; rows beyond the samples read stay as they are.
TEST_F(QuantWindow, SampleRowClicksToggleTheMark)
{
    prompts.expect("Please press RUN to read samples!");
    open_quant({"500", 2, 1, "1", {{1, 1, "10"}}});
    frmQuant* w = win();
    ASSERT_NE(w, nullptr);
    QuantState& q = state.quant_state;
    q.sample_count = 5;
    for (int k = 0; k < 5; ++k) {
        q.sample_abs[k] = 0.1 * (k + 1);
        q.sample_conc[k] = k + 1;
        state.valley_rows[k].selected = true;
    }
    q.sample_row_count = 5;
    w->load_old_data();
    emit w->fgdSample->cell_clicked(3, 1);
    EXPECT_EQ(w->fgdSample->text(3, 0), " 3  X");
    EXPECT_FALSE(state.valley_rows[2].selected);
    emit w->fgdSample->cell_clicked(3, 0);
    EXPECT_EQ(w->fgdSample->text(3, 0), " 3  V");
    EXPECT_TRUE(state.valley_rows[2].selected);
    emit w->fgdSample->cell_clicked(6, 0);
    EXPECT_EQ(w->fgdSample->text(6, 0), "");
    EXPECT_FALSE(state.valley_rows[5].selected);
}

// load_old_data after a data-batch load: 12 samples, each marked V, values as stored.
TEST_F(QuantWindow, LoadOldDataFillsTheStoredSamples)
{
    prompts.expect("Please press RUN to read samples!");
    open_quant({"500", 2, 1, "1", {{1, 1, "10"}}});
    frmQuant* w = win();
    QuantState& q = state.quant_state;
    q.sample_count = 12;
    q.sample_row_count = 12;
    for (int k = 0; k < 12; ++k) {
        q.sample_abs[k] = 0.1 * k + 0.0004;
        q.sample_conc[k] = 7.0;  // not recomputed from the ABS
    }
    w->load_old_data();
    EXPECT_EQ(w->fgdSample->text(12, 0), " 12  V");
    EXPECT_EQ(w->fgdSample->text(12, 1), "1.100");
    EXPECT_EQ(w->fgdSample->text(12, 2), "7.000");
    EXPECT_EQ(w->fgdSample->text(1, 1), "0.000");
    EXPECT_EQ(w->fgdSample->text(13, 0), "");
}

// Setup's "Clear data" while the dialog's standard type differs from the record's, or its standard
// number is lower, waits for OK: its box says so, and the window's tables, its curve and equation
// and the record stay. Once OK has accepted the change, "Clear data" rebuilds from the table again.
TEST_F(QuantWindow, ClearDataWaitsForOkAfterTheStandardTypeOrNumberChanged)
{
    using Cells = std::vector<std::tuple<int, int, QString>>;
    const Cells three_keyed{{1, 1, "1"}, {1, 2, "0.1"}, {2, 1, "2"}, {2, 2, "0.2"}, {3, 1, "4"}, {3, 2, "0.4"}};
    const struct {
        const char* what;
        QuantSetupInput record;
        QuantSetupInput change;  // typed in Setup, not accepted; its cells as Clear data meets them
        Cells acceptable;        // what OK then accepts in their place
        QString refusal;
    } cases[] = {
        {"Known factor to keyed-in ABS", {"500", 2, 2, "1", {{1, 1, "2"}, {1, 2, "0.1"}}},
         {"500", 1, 2, "3", {{1, 1, "30001"}, {2, 1, "5"}, {3, 1, "10"}, {1, 2, "3.5"}, {2, 2, "0.5"}, {3, 2, "1.0"}}},
         three_keyed, "The standard type has been changed and not yet accepted.\r\nPlease press OK first."},
        {"keyed-in ABS, fewer standards", {"500", 1, 2, "3", three_keyed},
         {"500", 1, 2, "2", {{1, 1, "7"}, {1, 2, "0.7"}, {2, 1, "8"}, {2, 2, "0.8"}}},
         {{1, 1, "7"}, {1, 2, "0.7"}, {2, 1, "8"}, {2, 2, "0.8"}},
         "The standard number has been lowered and not yet accepted.\r\nPlease press OK first."},
    };
    QuantState& q = state.quant_state;
    // Setup from the toolbar; `act` works the dialog, which is cancelled unless OK took it.
    auto setup = [this](const std::function<void(dlgQuant&)>& act) {
        modal_answer = [&act](QDialog* d) {
            auto* dlg = qobject_cast<dlgQuant*>(d);
            act(*dlg);
            if (d->result() != QDialog::Accepted)
                dlg->cmdCancel->click();
            return d->result();
        };
        main->tbToolBar_ButtonClick("Setup");
        modal_answer = nullptr;
    };
    auto table_texts = [](const Grid& g) {
        QStringList out;
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c)
                out << g.text(r, c);
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        prompts.allow("Please press RUN to read samples!");
        open_quant(c.record);
        frmQuant* w = win();
        ASSERT_NE(w, nullptr);
        const QuantState before = q;
        const QStringList standards = table_texts(*w->fgdData);
        const QImage picture = w->picQuant->canvas().image();

        prompts.expect(c.refusal);
        QString kept_in_dialog;
        setup([&](dlgQuant& d) {
            fill_dialog(d, c.change);
            d.cmdClear->click();
            kept_in_dialog = d.standards_table().text(1, 1);
        });
        ASSERT_TRUE(prompts.unmet().isEmpty());
        const RecordedPrompt& box = prompts.shown().back();
        EXPECT_EQ(box.title, "Warning");
        EXPECT_EQ(box.icon, PromptIcon::Critical);
        EXPECT_EQ(kept_in_dialog, std::get<2>(c.change.cells.front()));
        EXPECT_EQ(std::tuple(q.standard_type, q.standard_count, q.curve_valid),
                  std::tuple(before.standard_type, before.standard_count, before.curve_valid));
        EXPECT_EQ(std::tuple(q.ka, q.kb, q.kc), std::tuple(before.ka, before.kb, before.kc));
        EXPECT_EQ(q.standard_conc, before.standard_conc);
        EXPECT_EQ(q.standard_abs, before.standard_abs);
        EXPECT_EQ(table_texts(*w->fgdData), standards);
        EXPECT_TRUE(w->picQuant->canvas().image() == picture);

        // The change accepted with OK; then Clear data takes a typed concentration.
        QuantSetupInput accepted = c.change;
        accepted.cells = c.acceptable;
        setup([&](dlgQuant& d) {
            fill_dialog(d, accepted);
            d.cmdOk->click();
        });
        ASSERT_EQ(q.standard_type, c.change.type);
        ASSERT_EQ(q.standard_count, int(val(c.change.number)));
        setup([](dlgQuant& d) {
            d.standards_table().set_text(1, 1, "9");
            d.cmdClear->click();
        });
        EXPECT_TRUE(prompts.unexpected().isEmpty()) << qPrintable(prompts.unexpected().join(" | "));
        EXPECT_EQ(q.standard_conc[0], 9);
        EXPECT_EQ(w->fgdData->text(1, 1), "9.000");
        EXPECT_TRUE(q.curve_valid);
    }
}

// Closing the window leaves the main window without a function.
TEST_F(QuantWindow, ClosingLeavesNoFunction)
{
    prompts.expect("Please press RUN to read standards!");
    open_quant({"500", 0, 1, "1", {{1, 1, "1"}}});
    ASSERT_NE(win(), nullptr);
    win()->close();
    EXPECT_EQ(state.current_function, FUNC_IDLE);
}

}  // namespace
}  // namespace taviro::test
