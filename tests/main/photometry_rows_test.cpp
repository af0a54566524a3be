// Photometry rows hold the readings of one Read, the operator's way against the simulated
// instrument: a Read cut short by the instrument's silence, or a batch whose last row is short
// loaded, and another sample's Read after it; the rows as the table, the report preview, the
// quick print, the batch reloaded after a restart and the export give them.
#include "system_fixture.h"
#include "link_texts.h"

#include "batch_chooser.h"
#include "core/database_access.h"
#include "core/format.h"
#include "doubles/pdf_print_target.h"
#include "main/function_windows.h"
#include "photometry/dlgPhotometry.h"
#include "photometry/frmPhotometry.h"
#include "platform/data_folder.h"
#include "platform/printer_surface.h"
#include "shown_texts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace taviro::test {
namespace {

constexpr double kNm[] = {450, 550, 650};

// How the Read before the last sample's is left.
struct RowsCase {
    const char* name;
    bool silence;  // cut by silence after its second wavelength; otherwise a batch ending short is loaded
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

class PhotometryRows : public SystemFixture, public ::testing::WithParamInterface<RowsCase> {
protected:
    PhotometryRows() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        on_line_after_start_up();
    }

    frmPhotometry* window(frmMain& m) const { return qobject_cast<frmPhotometry*>(m.forms().loaded("frmPhotometry")); }

    // Function > Photometry: 450, 550 and 650 nm, the equation on as the dialog offers it.
    void open_photometry()
    {
        modal_answer = [](QDialog* dialog) {
            if (auto* setup = qobject_cast<dlgPhotometry*>(dialog)) {
                setup->txtInst[0]->setText("3");
                for (int i = 0; i < 3; ++i)
                    setup->txtLambda[i]->setText(QString::number(kNm[i]));
                setup->Check2->setChecked(true);
                setup->cmdOk->click();
            }
            return dialog->result();
        };
        main->select_function(FUNC_PHOTOMETRY);
        modal_answer = nullptr;
        ASSERT_NE(window(*main), nullptr);
        ASSERT_EQ(state.photometry_state.wavelength_count, 3);
        ASSERT_EQ(state.photometry_state.advanced_equation, 1);
    }

    // The toolbar button clicked, then simulated time until the run is over.
    void run_tool(const QString& key)
    {
        ASSERT_TRUE(offered(key)) << qPrintable(key);
        ASSERT_NO_FATAL_FAILURE(click_tool(key));
        ASSERT_FALSE(offered("Read"));
        ASSERT_TRUE(run([this] { return offered("Read") && !window(*main)->run_active(); }, 30000))
            << qPrintable(key) << " never ended";
    }

    // The standards sample with standard `index` in the beam: the same absorbance everywhere.
    void standard_in(int index)
    {
        control("sample standards");
        control(QStringLiteral("standard %1").arg(index));
    }

    static std::string lines(const QStringList& texts) { return texts.join('\n').toStdString(); }

    // The row's label, then its readings near `a` where given and empty where not, and R.
    void expect_row(int row, const QString& label, std::initializer_list<std::optional<double>> a, bool r)
    {
        SCOPED_TRACE(row);
        const Grid& g = *window(*main)->fgdData;
        EXPECT_EQ(g.text(row, 0), label);
        int c = 1;
        for (const std::optional<double>& v : a) {
            if (v) {
                EXPECT_NEAR(val(g.text(row, c)), *v, 0.002) << c << ": " << qPrintable(g.text(row, c));
            }
            EXPECT_EQ(g.text(row, c).isEmpty(), !v) << c;
            ++c;
        }
        EXPECT_EQ(g.text(row, 4).isEmpty(), !r);
    }
};

// The zero, a first sample's Read and the second sample's Read: cut after its second wavelength
// by silence, or saved in a batch that loses its last reading, as a batch an earlier build cut
// short may be. A third sample's Read then fills a row of its own, and nothing of it spills into
// the next. The report and the quick print number the rows 1, 2, 3; a save reloaded after a
// restart, and its export, give the same rows.
TEST_P(PhotometryRows, AReadFillsARowOfItsOwnThroughReportsReloadAndExport)
{
    const RowsCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open_photometry());
    ASSERT_NO_FATAL_FAILURE(run_tool("Zero"));
    standard_in(2);  // 0.100 A
    ASSERT_NO_FATAL_FAILURE(run_tool("Read"));
    ASSERT_EQ(state.photometry_state.reading_count, 6);

    standard_in(4);  // 0.400 A
    if (c.silence) {
        hook = [this] {
            if (state.photometry_state.reading_count == 8)
                sim->instrument().set_silent(true);
        };
        prompts.expect(kNoAnswer);
        ASSERT_NO_FATAL_FAILURE(click_tool("Read"));
        ASSERT_TRUE(run([this] { return prompts.unmet().isEmpty(); }, 30000)) << "the silence was not told";
        hook = nullptr;
        EXPECT_FALSE(window(*main)->run_active());
        EXPECT_EQ(main->panel_text(2), "") << "a reading of the cut row stood in panel 2";
        control("resume");
    } else {
        ASSERT_NO_FATAL_FAILURE(run_tool("Read"));
        prompts.expect_input("batch name", QStringLiteral("whole"));
        main->menu_action("mnuFileSaveD")->trigger();
        ASSERT_TRUE(exec_sql(QStringLiteral("INSERT INTO data (BatchName,FunctionName,ParaSeqNo,ParaValue,ParaType,"
                                            "DataSet) SELECT 'short',FunctionName,ParaSeqNo,ParaValue,ParaType,DataSet "
                                            "FROM data WHERE BatchName='whole' AND NOT (ParaType='D' AND ParaSeqNo=9)"))
                        .ok);
        open_batch(true, "short");
        ASSERT_EQ(status_after_load, "Load data completed!");
        ASSERT_EQ(state.photometry_state.reading_count, 8);
    }
    // The rows before stand as they were; the cut row holds nothing, the short one what the batch
    // holds.
    expect_row(1, c.silence ? " 1  V Zero" : " 1  V", {0.0, 0.0, 0.0}, true);
    expect_row(2, " 2  V", {0.1, 0.1, 0.1}, true);
    if (c.silence)
        expect_row(3, "", {std::nullopt, std::nullopt, std::nullopt}, false);
    else
        expect_row(3, " 3  V", {0.4, 0.4, std::nullopt}, false);

    standard_in(5);  // 0.800 A
    ASSERT_NO_FATAL_FAILURE(run_tool("Read"));
    const int third = c.silence ? 3 : 4;
    expect_row(third, QStringLiteral(" %1  V").arg(third), {0.8, 0.8, 0.8}, true);
    expect_row(third + 1, "", {std::nullopt, std::nullopt, std::nullopt}, false);
    EXPECT_EQ(state.photometry_state.reading_count, 3 * third);
    const QStringList table = grid_rows(*window(*main)->fgdData, third + 1);

    // The report preview's table: "No.", the wavelengths and R, then each row's label, readings
    // and R; a short row prints the readings it has.
    QStringList printed;
    for (int row = 1; row <= third; ++row) {
        const QStringList cells = table[row].split('|');
        printed << QString::number(row) + (row == 1 && c.silence ? "-z" : "");
        for (int col = 1; col <= 4; ++col)
            if (!cells[col].isEmpty())
                printed << cells[col];
    }
    const QStringList preview = report_preview_texts(*main);
    const qsizetype head = preview.indexOf("No.");
    ASSERT_GE(head, 0) << qPrintable(preview.join(" | "));
    EXPECT_EQ(lines(preview.mid(head + 5, printed.size())), lines(printed));

    // The quick print: the same labels at the start of the table's lines.
    const QString pdf = fresh_folder("rows") + "/quick.pdf";
    {
        PdfPrintTarget target(pdf);
        set_print_target(&target);
        window(*main)->cmdQuickPrint->click();
        set_print_target(nullptr);
    }
    QStringList labels;
    static const QRegularExpression row_line(QStringLiteral("^\\s*(\\S+)\\s+-?\\d+\\.\\d{3}\\b"));
    for (const QString& line : pdf_text(pdf).split('\n'))
        if (const QRegularExpressionMatch m = row_line.match(line); m.hasMatch())
            labels << m.captured(1);
    QStringList expected_labels;
    for (int row = 1; row <= third; ++row)
        expected_labels << QString::number(row) + (row == 1 && c.silence ? "-z" : "");
    EXPECT_EQ(lines(labels), lines(expected_labels));

    prompts.expect_input("batch name", QStringLiteral("after"));
    main->menu_action("mnuFileSaveD")->trigger();
    ASSERT_EQ(main->panel_text(6), "Save data completed!");

    // A restart: the program ends, and a new one opens the database file again; the operator
    // chooses the function and loads the batch.
    const QString db = Database::connection().databaseName();
    main.reset();
    Database::close();
    ASSERT_TRUE(Database::open(db));
    SharedState fresh;
    set_default_parameters(fresh);
    MemoryLine no_instrument;
    auto again = std::make_unique<frmMain>(fresh, no_instrument.make_program_end());
    register_function_windows(*again, fresh);
    again->select_function(FUNC_PHOTOMETRY);  // its setup dialog cancelled
    modal_answer = pick_batch("after");
    again->menu_action("mnuFileOpenD")->trigger();
    modal_answer = nullptr;
    ASSERT_NE(window(*again), nullptr);
    EXPECT_EQ(fresh.photometry_state.reading_count, 3 * third);
    // The batch keeps the readings, not the zero mark.
    QStringList reloaded = table;
    reloaded[1].replace(" Zero|", "|");
    EXPECT_EQ(lines(grid_rows(*window(*again)->fgdData, third + 1)), lines(reloaded));

    const QString workbook = QStringLiteral("rows-") + QString::fromLatin1(c.name);
    prompts.expect_input("Key in a file name", workbook);
    prompts.expect("File export to Excel completed.");
    again->menu_action("mnuFileExport")->trigger();
    const PythonRun py = read_data_sheet_rows(data_path(workbook + ".xlsx"));
    ASSERT_TRUE(py.finished) << py.errors;
    EXPECT_EQ(lines(py.lines.mid(0, reloaded.size())), lines(reloaded)) << py.errors;
}

const RowsCase rows_cases[] = {
    {"CutBySilence", true},
    {"AfterABatchEndingShort", false},
};

INSTANTIATE_TEST_SUITE_P(Photometry, PhotometryRows, ::testing::ValuesIn(rows_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace taviro::test
