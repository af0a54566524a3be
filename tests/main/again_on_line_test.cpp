// A standard curve's function chosen again from the Function menu in the middle of its standards,
// its dialog cancelled, as the operator does it: menus, dialog buttons, toolbar and the batch
// chooser clicked, the program on the real serial backend and the simulator program on a
// pseudo-terminal. The next Reads go on from the first standard, each into its labelled row over
// the concentrations typed before; the curve comes over those concentrations, a sample is read
// against it, and File > Save data and Load data bring every cell the window shows back.
#include "simulator_on_pty.h"

#include "batch_chooser.h"
#include "screen_input.h"
#include "shown_texts.h"

#include "core/format.h"
#include "instrument-sim/optics.h"
#include "platform/grid.h"
#include "platform/param_dialog.h"
#include "protein/dlgProtein.h"
#include "quant/dlgQuant.h"
#include "storage/DlgLoadData.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <cmath>
#include <ostream>

namespace taviro::test {
namespace {

struct CurveFunction {
    const char* name;
    int16_t code;
    const char* menu;    // the Function menu's entry
    const char* window;  // its result window
    // The first OK's entries: four of the simulator's standards, the straight line not through
    // zero, one reading of each standard and sample.
    void (*setup)(QDialog* dialog);
    // Readings taken in this run so far.
    int (*taken)(const SharedState& state);
    bool (*reading_standards)(const SharedState& state);
    double (*conc_axis_max)(const SharedState& state);
};

void PrintTo(const CurveFunction& f, std::ostream* os) { *os << f.name; }

// The simulator's standards 2 to 5.
double standard_conc(int s)
{
    return sim::Optics::standard_concentrations()[size_t(s + 2)];
}

template <class Dialog>
void four_standards(QDialog* d)
{
    auto* dialog = qobject_cast<Dialog*>(d);
    dialog->txtStandard[0]->setText("4");
    dialog->tspFit->setCurrentIndex(1);
    for (int s = 0; s < 4; ++s)
        dialog->standards_table().set_text(s + 1, 1, QString::number(standard_conc(s)));
}

const CurveFunction kFunctions[] = {
    {"Quantitation", FUNC_QUANTITATIVE, "mnuFuncQuant", "frmQuant",
     [](QDialog* d) {
         qobject_cast<dlgQuant*>(d)->Option1[0]->setChecked(true);
         four_standards<dlgQuant>(d);
     },
     [](const SharedState& s) { return s.quant_state.standards_read + s.quant_state.sample_count; },
     [](const SharedState& s) { return s.quant_state.reading_standards; },
     [](const SharedState& s) { return s.quant_state.conc_axis_max; }},
    {"Protein", FUNC_PROTEIN, "mnuFuncProtein", "frmProtein",
     [](QDialog* d) {
         auto* dialog = qobject_cast<dlgProtein*>(d);
         dialog->txtInst[2]->setText("1");
         dialog->txtInst[3]->setText("1");
         four_standards<dlgProtein>(d);
     },
     [](const SharedState& s) { return s.protein_state.standards_read + s.protein_state.sample_row_count; },
     [](const SharedState& s) { return s.protein_state.reading_standards; },
     [](const SharedState& s) { return s.protein_state.conc_axis_max; }},
};

class AgainOnLineTest : public SimulatorOnPty<CurveFunction> {
protected:
    void SetUp() override
    {
        SimulatorOnPtyFixture::SetUp();
        prompts.allow("Please press RUN to read");
    }

    bool idle() const
    {
        return state.reply_route == ROUTE_MAIN && main->toolbar_button_enabled(3) && !state.pending_zero.pending;
    }
    Grid* grid(const char* name) const
    {
        QWidget* w = main->forms().loaded(QString::fromLatin1(GetParam().window));
        return w ? w->findChild<Grid*>(QString::fromLatin1(name)) : nullptr;
    }
    WindowTables tables() const
    {
        QWidget* w = main->forms().loaded(QString::fromLatin1(GetParam().window));
        return w ? window_tables(*w) : WindowTables{};
    }

    // The Function menu's entry clicked; its dialog answered by `use` and then `leave`.
    void choose_function(const std::function<void(QDialog&)>& use, const std::function<void(QDialog&)>& leave)
    {
        bool picked = false;
        use_modal<QDialog>(
            [&] { picked = pick_menu_item(main->menuBar(), main->menu_action(QString::fromLatin1(GetParam().menu))); },
            use, leave);
        ASSERT_TRUE(picked) << "the Function menu did not drop down";
        ASSERT_EQ(state.current_function, GetParam().code);
    }
    // Toolbar button `position` clicked with `sample` in the cell, until its reading is taken.
    void take_reading(int position, const QString& sample)
    {
        ASSERT_NO_FATAL_FAILURE(control(qPrintable(sample)));
        const int before = GetParam().taken(state);
        ASSERT_NO_FATAL_FAILURE(click_tool(position));
        ASSERT_TRUE(spin_until([&] { return (position == 2 || GetParam().taken(state) > before) && idle(); },
                               kPatientMs))
            << "the press did not end: " << main->panel_text(6).toStdString();
    }
    void read_standard(int s) { take_reading(3, QStringLiteral("standard %1").arg(s + 2)); }
};

TEST_P(AgainOnLineTest, ChosenAgainMidStandardsReadsOnFromTheFirstStandard)
{
    const CurveFunction& f = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(sim, {"--sample", "blank", "--control", control_path}));
    ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->show_port_dialog(); }));
    main->show();
    ASSERT_NO_FATAL_FAILURE(choose_function([&](QDialog& d) { f.setup(&d); },
                                            [](QDialog& d) { click(dynamic_cast<ParameterDialog&>(d).cmdOk); }));
    ASSERT_NO_FATAL_FAILURE(take_reading(2, "sample blank"));
    ASSERT_NO_FATAL_FAILURE(control("sample standards"));
    for (int s = 0; s < 2; ++s)
        ASSERT_NO_FATAL_FAILURE(read_standard(s));

    ASSERT_NO_FATAL_FAILURE(choose_function([](QDialog&) {},
                                            [](QDialog& d) { click(dynamic_cast<ParameterDialog&>(d).cmdCancel); }));
    ASSERT_TRUE(f.reading_standards(state));
    ASSERT_NO_FATAL_FAILURE(read_standard(0));
    const Grid* standards = grid("fgdData");
    ASSERT_NE(standards, nullptr);
    EXPECT_FALSE(standards->text(1, 0).isEmpty()) << "the first standard's row has no label";
    EXPECT_EQ(standards->text(1, 1), format_number(standard_conc(0), "0.000"));
    EXPECT_FALSE(standards->text(1, 2).isEmpty());
    for (int s = 1; s < 4; ++s)
        ASSERT_NO_FATAL_FAILURE(read_standard(s));
    ASSERT_FALSE(f.reading_standards(state));
    EXPECT_GE(f.conc_axis_max(state), standard_conc(3));

    // A sample of the standard 3's concentration reads as that concentration off the new curve.
    ASSERT_NO_FATAL_FAILURE(take_reading(3, "standard 3"));
    const Grid* samples = grid("fgdSample");
    ASSERT_NE(samples, nullptr);
    const double truth = sim::Optics::standard_concentrations()[3];
    EXPECT_NEAR(val(samples->text(1, 2)), truth, 0.02 * truth + 0.002) << samples->text(1, 2).toStdString();

    const auto shown = tables();
    prompts.expect_input(QStringLiteral("Key in a batch name"), QStringLiteral("again"));
    ASSERT_TRUE(pick_menu_item(main->menuBar(), main->menu_action(QStringLiteral("mnuFileSaveD"))));
    ASSERT_EQ(main->panel_text(6), "Save data completed!");
    bool picked = false;
    use_modal<DlgLoadData>(
        [&] { picked = pick_menu_item(main->menuBar(), main->menu_action(QStringLiteral("mnuFileOpenD"))); },
        [](DlgLoadData&) {}, [](DlgLoadData& d) { pick_batch(QStringLiteral("again"))(&d); });
    ASSERT_TRUE(picked);
    ASSERT_EQ(main->panel_text(6), "Load data completed!");
    expect_cells_kept(shown, tables());
}

INSTANTIATE_TEST_SUITE_P(StandardCurves, AgainOnLineTest, ::testing::ValuesIn(kFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace taviro::test
