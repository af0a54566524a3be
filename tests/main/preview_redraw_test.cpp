// The report preview stays open while the operator works on: a reading, the setup dialog's OK or a
// print option shows at the preview's next redraw as a preview opened anew shows it; a batch load
// closes the preview, and the next one shows the batch.
#include "system_fixture.h"

#include "main/function_windows.h"
#include "photometry/dlgPhotometry.h"
#include "picture_surface.h"
#include "report/frmReport.h"
#include "storage/DlgLoadData.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace taviro::test {
namespace {

// Modal dialogs are answered through modal_answer, so a toolbar click that raises the setup or
// load dialog runs to its end inside the test.
class PreviewRedrawTest : public SystemFixture {
protected:
    PreviewRedrawTest() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        main->show();
        modal_answer = [this](QDialog* dialog) {
            if (auto* setup = qobject_cast<dlgPhotometry*>(dialog)) {
                setup->txtInst[0]->setText("1");
                setup->Check1[0]->setChecked(false);  // no time of day: equal data, equal pictures
                // The edit comes after the two defaults and before OK, so a route can change any
                // field, and the defaults are set again each time the dialog opens.
                if (edit_setup)
                    edit_setup(*setup);
                setup->cmdOk->click();
            } else if (auto* chooser = qobject_cast<DlgLoadData*>(dialog)) {
                chooser->msgData_Click(1);
                chooser->OKButton_Click();
            }
            return dialog->result();
        };
    }

    void TearDown() override
    {
        close_report_preview();
        SystemFixture::TearDown();
    }

    // The toolbar button, then simulated time until the run has stored `readings` in all.
    void run_to(const QString& key, int readings)
    {
        main->tbToolBar_ButtonClick(key);
        // Both conditions must hold: the count is the total stored, not the number added, and
        // toolbar button 3 must be enabled again.
        ASSERT_TRUE(run([&] { return state.photometry_state.reading_count >= readings && main->toolbar_button_enabled(3); },
                        20000))
            << key.toStdString() << ": " << state.photometry_state.reading_count << " readings";
    }

    // Grabs the preview's picture as it is now, or gives a null image when no preview is open.
    static QImage shown()
    {
        frmReport* preview = report_preview_window();
        return preview ? preview->picReport->grab().toImage() : QImage();
    }

    std::function<void(dlgPhotometry&)> edit_setup;
};

TEST_F(PreviewRedrawTest, EachChangeShowsAtTheNextRedraw)
{
    // Batch B1 is saved before any route runs; the first route then adds a reading, so the later
    // batch load brings back a shorter set.
    main->select_function(FUNC_PHOTOMETRY);
    run_to("Zero", 1);
    run_to("Read", 2);
    prompts.expect_input("batch name", QStringLiteral("B1"));
    main->mnuFileSaveD_Click();

    // The edit is cleared after the click, so a later setup dialog gets the defaults alone.
    const auto setup_with = [this](std::function<void(dlgPhotometry&)> edit) {
        edit_setup = std::move(edit);
        main->tbToolBar_ButtonClick("Setup");
        edit_setup = nullptr;
    };
    // The routes share one state and run in order, so each starts from what the earlier ones left:
    // with 2 readings stored, the first waits for 3.
    const struct {
        const char* route;
        std::function<void()> change;
    } routes[] = {
        {"a reading arrives", [&] { run_to("Read", state.photometry_state.reading_count + 1); }},
        {"the setup dialog's OK", [&] { setup_with([](dlgPhotometry& d) { d.txtReport[0]->setText("River lab"); }); }},
        {"a print option", [&] { setup_with([](dlgPhotometry& d) { d.Check1[2]->setChecked(false); }); }},
        {"a batch load", [&] { main->mnuFileOpenD_Click(); }},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        main->tbToolBar_ButtonClick("Report");
        ASSERT_NE(report_preview_window(), nullptr);
        const QImage before = shown();
        r.change();
        // Zooming in and back out forces a redraw at the starting zoom, which keeps the pictures
        // comparable. With the preview closed by the change, the toolbar opens the next one.
        if (frmReport* preview = report_preview_window()) {
            preview->Toolbar1_ButtonClick("Zoom in");
            preview->Toolbar1_ButtonClick("Zoom out");
        } else {
            main->tbToolBar_ButtonClick("Report");
        }
        const QImage redrawn = shown();
        // Without this check, a change that never reached the report would still pass the
        // comparison with a fresh preview below.
        EXPECT_GT(image_difference(redrawn, before).pixels, 0) << "the redraw still shows the old report";
        close_report_preview();
        main->tbToolBar_ButtonClick("Report");
        const ImageDifference from_fresh = image_difference(redrawn, shown());
        EXPECT_EQ(from_fresh.pixels, 0) << "first at " << from_fresh.first.x() << "," << from_fresh.first.y();
        close_report_preview();
    }
}

}  // namespace
}  // namespace taviro::test
