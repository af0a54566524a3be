// Every print job carries its name to the printer: the program's name as the main window's caption
// shows it, the function and what is printed. Each print is started the operator's way (File >
// Print, a result window's Quick print buttons, the setup dialog's Quick print) on every function
// the Function menu opens, and read back from the PDF printer.
#include "system_fixture.h"

#include "dialog_input.h"
#include "doubles/pdf_print_target.h"
#include "test_env.h"
#include "timescan/dlgTimescan.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QToolBar>
#include <algorithm>
#include <memory>
#include <string>

namespace taviro::test {
namespace {

class PrintNames : public SystemFixture {
protected:
    PrintNames() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        main->show();
        // The menus on, as the start-up sequence leaves them.
        main->enable_menus();
        // The setup of quantitation and protein ends asking for the standards.
        prompts.allow("Please press RUN to read");
    }

    void TearDown() override
    {
        set_print_target(nullptr);
        SystemFixture::TearDown();
    }

    // Runs `print` with a fresh PDF printer: "<the name the job reached the printer with> | <the
    // title the PDF holds>".
    std::string printed_name(const std::function<void()>& print)
    {
        const QString path = fresh_folder("print-names") + QStringLiteral("/job%1.pdf").arg(++jobs_);
        PdfPrintTarget target(path);
        set_print_target(&target);
        print();
        set_print_target(nullptr);
        return (target.job_name() + " | " + pdf_title(path)).toStdString();
    }

    static std::string named(const QString& name) { return (name + " | " + name).toStdString(); }

    QAction* toolbar_action(const QString& key) const
    {
        for (QAction* action : main->findChild<QToolBar*>("tbToolBar")->actions())
            if (action->data().toString() == key)
                return action;
        return nullptr;
    }

private:
    int jobs_ = 0;
};

TEST_F(PrintNames, EveryPrintJobIsNamedByProgramFunctionAndWhatItPrints)
{
    const struct {
        const char* menu;
        const char* window;
        const char* function;
        bool interval;  // the time scan's "Fixed interval" chosen in its dialog
    } functions[] = {
        {"mnuFuncPhotometry", "frmPhotometry", "Photometry", false},
        {"mnuFuncSpectrum", "frmSpectrum", "Spectrum", false},
        {"mnuFuncTimescan", "frmTimescan", "Timescan-Fixed span", false},
        {"mnuFuncTimescan", "frmTimescan2", "Timescan-Fixed interval", true},
        {"mnuFuncKinetic", "frmKinetic", "Kinetic", false},
        {"mnuFuncQuant", "frmQuant", "Quantitative", false},
        {"mnuFuncProtein", "frmProtein", "Protein Analysis", false},
    };
    ASSERT_EQ(main->windowTitle(), "Taviro UV-Vis");
    for (const auto& f : functions) {
        SCOPED_TRACE(f.window);
        const QString program = main->windowTitle() + " - " + f.function;
        // Setup's dialog: the Fixed interval box set as the run asks, then OK.
        auto accept_setup = [&f](QDialog* d) {
            if (auto* dialog = qobject_cast<dlgTimescan*>(d))
                dialog->Check2->setChecked(f.interval);
            return click_ok(d);
        };
        modal_answer = accept_setup;
        main->menu_action(f.menu)->trigger();
        QWidget* window = main->forms().loaded(f.window);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());

        EXPECT_EQ(printed_name([&] { main->menu_action("mnuFilePrint")->trigger(); }),
                  named(program + " report"));

        // The graph's Quick print stands left of the list's; photometry has the list's alone.
        QList<QPushButton*> quick;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == "Quick print" && b->isVisible())
                quick << b;
        std::sort(quick.begin(), quick.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        QStringList what{"graph quick print", "data quick print"};
        if (quick.size() == 1)
            what.removeFirst();
        ASSERT_EQ(quick.size(), what.size());
        for (int i = 0; i < quick.size(); ++i)
            EXPECT_EQ(printed_name([&] { quick[i]->click(); }), named(program + " " + what[i]));

        // The setup dialog's Quick print prints the parameters, then the dialog is left as it was.
        std::string dialog_job;
        modal_answer = [&](QDialog* d) {
            if (auto* dialog = qobject_cast<dlgTimescan*>(d))
                dialog->Check2->setChecked(f.interval);
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == "Quick print")
                    dialog_job = printed_name([b] { b->click(); });
            return click_ok(d);
        };
        QAction* setup = toolbar_action("Setup");
        ASSERT_NE(setup, nullptr);
        ASSERT_TRUE(setup->isEnabled());
        setup->trigger();
        EXPECT_EQ(dialog_job, named(program + " parameter quick print"));
        modal_answer = nullptr;
    }
}

}  // namespace
}  // namespace taviro::test
