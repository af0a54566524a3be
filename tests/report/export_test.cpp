// The shared spreadsheet export: name rules, replace question, errors, a workbook read back.
#include "fakes.h"

#include "platform/data_folder.h"
#include "doubles/scripted_prompts.h"
#include "report/spreadsheet_export.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace taviro {
namespace {

// Runs the spreadsheet export against scripted answers and checks its outcomes side by side: the
// path returned, the boxes shown and the texts set on panel 6 of the main form. The name table
// calls export_name_from_answer by itself, while the fixture sends an answer through export_sheets
// with two small sheets. Boxes are scripted before the export runs, and what was shown is read
// afterwards. One test hands the written workbook to a Python script, so cell types, number
// formats and fonts are judged by a second library.
struct NameCase {
    std::optional<QString> answer;
    std::optional<QString> name;
};

class ExportName : public ::testing::TestWithParam<NameCase> {};

// The name ends where ".xls" begins, in upper or lower case and whatever follows it, so "run.xlsx"
// gives "run" and "a.xls.b" gives "a". Blanks around a name are kept, but a rest of blanks alone
// counts as no name, the same as a cancelled box.
TEST_P(ExportName, CutAtXlsKeepBlanks)
{
    EXPECT_EQ(export_name_from_answer(GetParam().answer), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExportName,
    ::testing::Values(NameCase{"Run1.xls", "Run1"}, NameCase{"Run1.XLS", "Run1"},
                      NameCase{"run.xlsx", "run"}, NameCase{"a.xls.b", "a"},
                      NameCase{"My.Data", "My.Data"}, NameCase{" lead ", " lead "},
                      NameCase{"Mixed.xLs", "Mixed"}, NameCase{".xls", std::nullopt},
                      NameCase{"", std::nullopt}, NameCase{"   ", std::nullopt},
                      NameCase{"  .XLS", std::nullopt}, NameCase{std::nullopt, std::nullopt}));

class Export : public ::testing::Test {
protected:
    Export() { options_.main_form = &main_; }
    // The texts cover the cell conversion: headings with leading blanks, plain and exponent
    // numbers, a number with blanks around it and a last row of empty texts.
    std::vector<ExportSheet> sheets() const
    {
        ExportSheet sheet{"Read data", {}, 9};
        sheet.rows = {{"No. (Unit=ABS)", "      500nm", "      600nm"},
                      {" 1  V", ".5000", "-0.0123"},
                      {" 2  X Zero", "100.00", "1.2E-3"},
                      {"", "", ""}};
        ExportSheet notes{"Notes", {{"text", " 12 ", "-.50", "7"}}, 11};
        // Formats go by column. An empty entry leaves the format to the cell's own text, and so
        // does column D, which lies past the end of the list.
        notes.column_formats = {"", "", "###.0000"};
        return {sheet, notes};
    }
    // Scripts the answer to the name box and exports; the result is the written path, or empty
    // when no file was written. Further boxes must be scripted before this call, because the
    // export runs to its end inside it.
    QString run(const QString& answer)
    {
        prompts_.expect_input("Key in a file name", answer);
        return export_sheets(sheets(), options_);
    }

    ScriptedPrompts prompts_;
    test::FakeMainForm main_;
    ExportOptions options_;
};

TEST_F(Export, WorkbookReadsBackWithNumbersAndFontSize)
{
    prompts_.expect("File export to Excel completed.\r\nFile path ");
    const QString path = run(" Run 1 .XLS");
    ASSERT_EQ(path, data_path(" Run 1 .xlsx"));
    EXPECT_EQ(prompts_.shown().back().text, "File export to Excel completed.\r\nFile path " + path);
    // The history holds both texts in order, so the wait text must be set before the final one
    // replaces it.
    EXPECT_EQ(main_.panel_history(6), (QStringList{"Exporting data, please wait...", "OK"}));
    EXPECT_TRUE(prompts_.unexpected().isEmpty());
    // No temporary file is left beside it.
    EXPECT_TRUE(QDir(data_folder()).entryList({".*"}, QDir::Files | QDir::Hidden).isEmpty());

    // Prints nine lines, one for each entry checked below, so a print added or moved shifts the
    // indexes. The type name stands beside each value because a number stored as text would
    // otherwise look right.
    const char* script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames, wb.active.title)
ws = wb["Read data"]
print(ws.max_row, ws.max_column)
for row in ws.iter_rows(min_row=1, max_row=3):
    print([(type(c.value).__name__, c.value) for c in row])
print(ws["B2"].font.sz, ws["A1"].font.sz, wb["Notes"]["A1"].font.sz, wb["Notes"]["C1"].font.sz)
print(repr(wb["Notes"]["B1"].value))
print([ws[a].number_format for a in ("B2", "C2", "B3", "C3")])
n = wb["Notes"]
print([(n[a].value, n[a].number_format) for a in ("B1", "C1", "D1")])
)";
    const test::PythonRun py = test::run_python(script, path);
    ASSERT_TRUE(py.finished);
    const QStringList& lines = py.lines;
    // A failed script prints fewer lines; its error text then explains the failure, and no missing
    // line is read.
    ASSERT_EQ(lines.size(), 9) << py.errors;
    // Each sheet went before the one added before it; the last added is the active one.
    EXPECT_EQ(lines[0], "['Notes', 'Read data'] Notes");
    // The row of empty texts still counts, which makes four rows and not three.
    EXPECT_EQ(lines[1], "4 3");
    EXPECT_EQ(lines[2], "[('str', 'No. (Unit=ABS)'), ('str', '      500nm'), ('str', '      600nm')]");
    EXPECT_EQ(lines[3], "[('str', ' 1  V'), ('float', 0.5), ('float', -0.0123)]");
    // "100.00" comes back as the whole number 100; its two decimals survive in the number format
    // alone.
    EXPECT_EQ(lines[4], "[('str', ' 2  X Zero'), ('int', 100), ('float', 0.0012)]");
    EXPECT_EQ(lines[5], "9.0 9.0 11.0 11.0");
    EXPECT_EQ(lines[6], "12");
    // Numbers show as their texts did: no digit before the point where the text had none.
    EXPECT_EQ(lines[7], "['#.0000', '0.0000', '0.00', '0.0E+00']");
    // The column's format wins in C1, although "-.50" has two decimals; B1 and D1 take theirs from
    // their texts.
    EXPECT_EQ(lines[8], "[(12, '0'), (-0.5, '###.0000'), (7, '0')]");
}

TEST_F(Export, RefusalsWriteNothing)
{
    // Blank answer: the window's own box, no file, status untouched.
    options_.blank_name_message = "The batch name is blank or operation canceled!";
    prompts_.expect("The batch name is blank");
    // Cutting at ".xls" leaves two blanks, which is no name.
    EXPECT_TRUE(run("  .xls").isEmpty());
    EXPECT_EQ(prompts_.shown().back().title, "System Message");
    EXPECT_EQ(prompts_.shown().back().icon, PromptIcon::Information);

    // A path separator never leaves the data folder.
    prompts_.expect("The file name must not contain '/'.");
    EXPECT_TRUE(run("../escape").isEmpty());
    EXPECT_EQ(prompts_.shown().back().title, "System Message");
    EXPECT_FALSE(QFile::exists(data_folder() + "/../escape.xlsx"));

    // Cancelled box without a window message: nothing at all.
    options_.blank_name_message.clear();
    prompts_.expect_input("Key in a file name", std::nullopt);
    EXPECT_TRUE(export_sheets(sheets(), options_).isEmpty());

    // Holds for all three refusals above: none got as far as the wait text.
    EXPECT_TRUE(main_.panel_history(6).isEmpty());
    EXPECT_TRUE(prompts_.unexpected().isEmpty());
    EXPECT_TRUE(prompts_.unmet().isEmpty());
}

// A name takes every byte the folder allows (255 with ".xlsx"); longer names and the folder
// names "." and ".." are refused before anything is written.
TEST_F(Export, NameLengthAndDotNames)
{
    test::TestHome home;  // a folder of its own: the files are counted
    const QString e_acute = QString(QChar(0xE9));  // two bytes in UTF-8
    struct Case {
        QString answer;
        const char* refusal;  // nullptr: written
    };
    // The limit counts UTF-8 bytes after the cut at ".xls". 125 two-byte letters make 250 bytes,
    // and ".xlsx" brings them to 255; one more "e" gives 256 and is refused, though the name has
    // just 126 characters. "..XLS" is cut to ".", so it falls under the dot names.
    const Case cases[] = {
        {QString(243, 'a'), nullptr},
        {QString(250, 'b'), nullptr},
        {e_acute.repeated(125), nullptr},
        {QString(250, 'c') + ".xls", nullptr},
        {QString(251, 'd'), "The file name is too long."},
        {e_acute.repeated(125) + "e", "The file name is too long."},
        {QString(300, 'f') + ".xls", "The file name is too long."},
        {".", "The file name is not valid."},
        {"..", "The file name is not valid."},
        {"..XLS", "The file name is not valid."},
        {"...", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.left(20).toStdString() + "... " + std::to_string(c.answer.size()));
        // Read without a test for a value, so an answer added to the table must not be blank.
        const QString name = *export_name_from_answer(c.answer);
        // Drops the texts of the cases before, or a refusal would find the history of an earlier
        // successful export.
        main_.panel_log.clear();
        if (c.refusal) {
            prompts_.expect(c.refusal);
            EXPECT_TRUE(run(c.answer).isEmpty());
            EXPECT_EQ(prompts_.shown().back().title, "System Message");
            EXPECT_EQ(prompts_.shown().back().icon, PromptIcon::Exclamation);
            EXPECT_TRUE(main_.panel_history(6).isEmpty());
        } else {
            prompts_.expect("File export to Excel completed.\r\nFile path ");
            EXPECT_EQ(run(c.answer), data_path(name + ".xlsx"));
            EXPECT_GT(QFileInfo(data_path(name + ".xlsx")).size(), 1000);
        }
    }
    // Only the written files are there: no "..xlsx", no "...xlsx" hidden file, no temporary.
    const QStringList files = QDir(data_folder()).entryList(QDir::Files | QDir::Hidden);
    // One file for each row of the table without a refusal; their names must differ for the count
    // to hold.
    EXPECT_EQ(files.size(), 5);
    EXPECT_FALSE(files.contains("..xlsx"));
    EXPECT_FALSE(files.contains("...xlsx"));
    EXPECT_TRUE(prompts_.unexpected().isEmpty());
    EXPECT_TRUE(prompts_.unmet().isEmpty());
}

TEST_F(Export, ExistingFileReplacedOnlyAfterYes)
{
    const QString path = data_path("Twice.xlsx");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();

    prompts_.expect("The file already exists. Replace it?", PromptAnswer::No);
    EXPECT_TRUE(run("Twice").isEmpty());
    // Still the three bytes of "old", so answering No left the file as it was.
    EXPECT_EQ(QFileInfo(path).size(), 3);
    EXPECT_TRUE(main_.panel_history(6).isEmpty());
    EXPECT_EQ(prompts_.shown().back().buttons, PromptButtons::YesNo);

    prompts_.expect("The file already exists. Replace it?", PromptAnswer::Yes);
    prompts_.expect("File export to Excel completed.\r\nFile path ");
    // With the ending cut, "Twice.xls" means the same file as "Twice" and raises the question
    // again.
    EXPECT_EQ(run("Twice.xls"), path);
    EXPECT_GT(QFileInfo(path).size(), 1000);
    EXPECT_TRUE(prompts_.unexpected().isEmpty());
}

TEST_F(Export, SaveErrorShowsNumberAndTextAndStatusSaysFailed)
{
    // A folder in the file's place: the workbook cannot take its name.
    ASSERT_TRUE(QDir().mkpath(data_path("Blocked.xlsx")));
    // A folder counts as an existing file here, so the question comes first and the failure
    // follows the Yes.
    prompts_.expect("The file already exists. Replace it?", PromptAnswer::Yes);
    prompts_.expect(" : ");
    EXPECT_TRUE(run("Blocked").isEmpty());
    EXPECT_EQ(prompts_.shown().back().icon, PromptIcon::Critical);
    EXPECT_EQ(prompts_.shown().back().title, "System Message");
    EXPECT_EQ(main_.panel_history(6), (QStringList{"Exporting data, please wait...", "Export failed"}));
    // The Yes must not remove the folder, and the failed save must clear away its temporary file.
    EXPECT_TRUE(QFileInfo(data_path("Blocked.xlsx")).isDir());
    EXPECT_TRUE(QDir(data_folder()).entryList({".*"}, QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace taviro
