// An operator's spectrum session on the real main window and simulated instrument: a scan that
// loses its end or some of its points leaves no curve behind, and the batch saved afterwards
// holds only the curves that were measured whole.
#include "spectrum_session_fixture.h"
#include "link_texts.h"

#include "core/batch_values.h"
#include "core/codes.h"
#include "main/function_windows.h"
#include "platform/grid.h"
#include "spectrum/dlgSpectrum.h"
#include "spectrum/frmSpectrum.h"
#include "storage/DlgLoadData.h"

#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace taviro::test {
namespace {

class IncompleteScanTest : public SpectrumSession {
protected:
    // A curve row as a batch stores it.
    template <class Row>
    static QStringList stored_texts(const Row& row)
    {
        QStringList out;
        for (double v : row)
            out << double_text(v);
        return out;
    }

    // The curve rows of a batch as the database file holds them: "DataSet|nm|value".
    static QStringList curve_rows_on_file(const QString& batch)
    {
        QStringList out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "file_check");
            db.setDatabaseName(Database::path());
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            q.prepare("SELECT DataSet, ParaSeqNo, ParaValue FROM data WHERE FunctionName='SPECTRUM' AND "
                      "BatchName=? AND ParaType='D' ORDER BY DataSet, ParaSeqNo");
            q.addBindValue(batch);
            EXPECT_TRUE(q.exec());
            while (q.next())
                out << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
        }
        QSqlDatabase::removeDatabase("file_check");
        return out;
    }

};

TEST_F(IncompleteScanTest, ScanWithoutAllItsPointsLeavesNoCurveInTheSavedBatch)
{
    struct Case {
        const char* batch;
        int silent_after;  // points sent before the line goes quiet; -1 never
        int drop, garble;  // every n-th reply
    } const cases[] = {
        {"silent0", 0, 0, 0},
        {"silent391", 391, 0, 0},
        {"dropped", -1, 150, 0},
        {"garbled", -1, 0, 200},
    };
    main->select_function(FUNC_SPECTRUM);
    ASSERT_NE(spectrum(), nullptr);
    SpectrumState& s = state.spectrum_state;
    control("sample blank");
    scan("Zero");
    control("sample bands");
    scan("Read");
    ASSERT_EQ(s.curve_count, 1);
    ASSERT_EQ(s.received_points, 421);
    auto measured = state.spectra[1];
    ASSERT_GT(measured[550 - 320], 0.5);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        const bool silent = c.silent_after >= 0;
        sim->instrument().set_silent_after_points(c.silent_after);
        sim->instrument().set_drop_every(c.drop);
        sim->instrument().set_garble_every(c.garble);
        // A scan cut by silence is told by the silence's box alone: one silence, one box.
        if (silent)
            prompts.expect(kNoAnswer);
        else
            prompts.expect("The scan was incomplete and was not kept. Please scan again.");
        const std::size_t boxes = prompts.shown().size() + 1;
        main->tbToolBar_ButtonClick("Read");
        ASSERT_TRUE(run([&] { return prompts.shown().size() >= boxes; }, 15000));
        // Longer than the silence allowed: no second box follows.
        run([] { return false; }, 12000);
        sim->instrument().set_silent_after_points(-1);
        sim->instrument().set_drop_every(0);
        sim->instrument().set_garble_every(0);
        sim->instrument().set_silent(false);
        ASSERT_EQ(prompts.shown().size(), boxes) << qPrintable(prompts.texts().join(" | "));
        EXPECT_EQ(prompts.shown().back().title, silent ? "System Message" : "Warning");
        EXPECT_EQ(main->panel_text(6), "Scan incomplete");
        EXPECT_EQ(main->panel_text(2), "") << "a number read from a point the scan does not keep";
        EXPECT_TRUE(main->toolbar_button_enabled(3));
        EXPECT_EQ(s.curve_count, 1);
        EXPECT_EQ(s.curve_state[1], 2);
        EXPECT_EQ(s.curve_state[2], 0);
        // The first case's load brings the curve back as stored.
        EXPECT_EQ(stored_texts(state.spectra[1]), stored_texts(measured));
        EXPECT_EQ(state.spectra[2], decltype(measured){});

        prompts.expect_input("Key in a batch name", QString(c.batch));
        main->mnuFileSaveD_Click();
        EXPECT_EQ(main->panel_text(6), "Save data completed!");
        const QStringList on_file = curve_rows_on_file(c.batch);
        ASSERT_EQ(on_file.size(), 421);
        for (int i = 0; i < 421; ++i) {
            const QStringList f = on_file[i].split('|');
            ASSERT_EQ(f[0] + "|" + f[1], QString("1|%1").arg(390 + i));
            ASSERT_EQ(f[2], double_text(measured[390 + i - 320])) << (390 + i);
        }

        // A fresh spectrum window, then the batch through the File menu: the curve comes back whole.
        main->select_function(FUNC_SPECTRUM);
        ASSERT_EQ(s.curve_count, 0);
        batch_to_load = c.batch;
        main->mnuFileOpenD_Click();
        EXPECT_EQ(main->panel_text(6), "Load data completed!");
        EXPECT_EQ(s.curve_count, 1);
        EXPECT_EQ(s.curve_state[1], 2);
        // As stored: 15 significant digits.
        EXPECT_EQ(stored_texts(state.spectra[1]), stored_texts(measured));
        EXPECT_EQ(stored_texts(spectrum()->org_data()[1]), stored_texts(measured));
    }
}

}  // namespace
}  // namespace taviro::test
