// Print jobs: a report printed to PDF and read back with its name, a printer failing at page 2, no printer.
#include "doubles/pdf_print_target.h"
#include "platform/printer_surface.h"
#include "doubles/scripted_prompts.h"
#include "report/print_job.h"
#include "report/report_frame.h"
#include "test_env.h"

#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace taviro {
namespace {

// A three-page report: header, one section, 120 rows.
void draw_report(DrawingSurface& s)
{
    ReportFrame frame(s, ReportTarget::Printer);
    frame.start();
    frame.header_block({"Quality lab", "Buffer check", "Kim", "second shift"});
    frame.set_font_size(12);
    frame.section_title("Output data", 50, 200);
    for (int i = 1; i <= 120; ++i) {
        frame.row_break_check();
        s.set_current_x(frame.at(50));
        s.print_text(QString("Row%1").arg(i));
    }
    s.blank_line();
    frame.end();
}

class PrintJob : public ::testing::Test {
protected:
    ~PrintJob() override { set_print_target(nullptr); }
    ScriptedPrompts prompts_;
    QString path_ = test::fresh_folder("print") + "/report.pdf";
};

TEST_F(PrintJob, ReportToPdfReadsBack)
{
    PdfPrintTarget target(path_);
    set_print_target(&target);
    ASSERT_TRUE(run_print_job("Taviro UV-Vis - Test report", draw_report));
    EXPECT_TRUE(prompts_.shown().empty());
    // The job's name reaches the printer, and a PDF printer keeps it as the document's title.
    EXPECT_EQ(target.job_name(), "Taviro UV-Vis - Test report");
    EXPECT_EQ(test::pdf_title(path_), "Taviro UV-Vis - Test report");

    const QString text = test::pdf_text(path_);
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    for (const char* part : {"Quality lab", "Subject:", "Buffer check", "Operator:", "Kim", "Date:",
                             "Remark:", "second shift", "Output data", "Row1", "Row120"})
        EXPECT_TRUE(text.contains(part)) << part;
    // Each page's footer is its number; the header stands on the first page only.
    EXPECT_TRUE(pages[0].contains("Quality lab"));
    EXPECT_FALSE(pages[1].contains("Quality lab"));
    EXPECT_TRUE(pages[1].contains(QRegularExpression("\\b2\\s+\\d{4}-\\d{2}-\\d{2}")));
    // Rows keep their order across pages.
    EXPECT_LT(text.indexOf("Row40"), text.indexOf("Row41"));
}

TEST_F(PrintJob, FailingAtPage2DropsTheJobAndSaysWhy)
{
    PdfPrintTarget target(path_);
    target.fail_at_page(2);
    set_print_target(&target);
    prompts_.expect("page 2");
    EXPECT_FALSE(run_print_job("Taviro UV-Vis - Test report", draw_report));
    ASSERT_EQ(prompts_.shown().size(), 1u);
    EXPECT_EQ(prompts_.shown()[0].title, "Warning");
    EXPECT_EQ(prompts_.shown()[0].icon, PromptIcon::Critical);
    EXPECT_FALSE(QFile::exists(path_));  // no half-sent document
    EXPECT_TRUE(prompts_.unexpected().isEmpty());
}

TEST_F(PrintJob, UnwritableTargetIsReported)
{
    PdfPrintTarget target(test::fresh_folder("print") + "/missing/folder/report.pdf");
    set_print_target(&target);
    prompts_.expect("");
    EXPECT_FALSE(run_print_job("Taviro UV-Vis - Test report", draw_report));
    ASSERT_EQ(prompts_.shown().size(), 1u);
    EXPECT_EQ(prompts_.shown()[0].icon, PromptIcon::Critical);
}

TEST_F(PrintJob, NoPrinterSaysPrinterFailed)
{
    // The system printer target on a machine without a printer, whatever this machine has.
    SystemPrintTarget no_printer([] { return QPrinterInfo(); });
    set_print_target(&no_printer);
    prompts_.expect("Printer failed, please check the printer!");
    bool drawn = false;
    EXPECT_FALSE(run_print_job("Taviro UV-Vis - Test report", [&](DrawingSurface&) { drawn = true; }));
    EXPECT_FALSE(drawn);
    ASSERT_EQ(prompts_.shown().size(), 1u);
    EXPECT_EQ(prompts_.shown()[0].title, "Warning");
    EXPECT_EQ(prompts_.shown()[0].icon, PromptIcon::Critical);
}

}  // namespace
}  // namespace taviro
