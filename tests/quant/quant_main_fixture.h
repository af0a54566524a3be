#pragma once
// The quantitation function on the real main window: its registration's windows in the
// registry, the link on the in-memory line with the simulated instrument stepped by the test,
// scripted prompts, and the parameter dialog filled and accepted through the modal seam.

#include "instrument-sim/memory_line.h"
#include "instrument-sim/memory_sim.h"
#include "instrument-sim/sim_control.h"
#include "link/instrument_link.h"
#include "link/message_queue.h"

#include "core/codes.h"
#include "core/defaults.h"
#include "core/shared_state.h"
#include "main/frmMain.h"
#include "main/function_windows.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "doubles/scripted_prompts.h"
#include "platform/serial_control.h"
#include "quant/dlgQuant.h"
#include "quant/frmQuant.h"
#include "batch_chooser.h"
#include "test_env.h"

#include <QRadioButton>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace taviro::test {

// What the operator keys into "Setup Quantitative" before OK.
struct QuantSetupInput {
    QString wavelength = "500";
    int type = 0;  // 0 read ABS, 1 keyin ABS, 2 known factor
    int fit = 1;
    QString number = "3";
    std::vector<std::tuple<int, int, QString>> cells;
};

class QuantMainFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Database::open(fresh_folder("quant") + "/Taviro_Dorvik.db")) << qPrintable(Database::error());
        set_default_parameters(state);
        state.software_name = QStringLiteral("Taviro UV-Vis");
        set_target_wavelength(state, 500);
        previous_modal_ = set_modal_handler([this](QDialog* dialog) {
            modal_shown << dialog->objectName();
            return modal_answer ? modal_answer(dialog) : int(QDialog::Rejected);
        });
        main = std::make_unique<frmMain>(state, line.make_program_end());
        register_function_windows(*main, state);
        sim = std::make_unique<sim::MemorySim>(line, 5);
        main->link().set_event_pump([] {});
        QString error;
        ASSERT_TRUE(main->open_port(1, &error)) << qPrintable(error);
        state.link_ready = true;
        // The darks per band as the start-up's gain table leaves them.
        for (int b = 0; b < 5; ++b)
            state.band_dark[b] = int32_t(sim::Optics::dark_by_gain[sim::Optics::gain_of_band[b]]);
    }

    void TearDown() override
    {
        main.reset();
        sim.reset();
        set_modal_handler(previous_modal_);
        expect_prompts_settled(prompts);
        Database::close();
    }

    // Function > Quantitative with the dialog filled as `input` says and OK pressed.
    void open_quant(const QuantSetupInput& input)
    {
        modal_answer = [&input](QDialog* d) {
            auto* dlg = qobject_cast<dlgQuant*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            fill_dialog(*dlg, input);
            dlg->cmdOk->click();
            return dlg->result();
        };
        main->select_function(FUNC_QUANTITATIVE);
        modal_answer = nullptr;
    }

    static void fill_dialog(dlgQuant& dlg, const QuantSetupInput& input)
    {
        dlg.cmbInst->setEditText(input.wavelength);
        dlg.txtStandard[0]->setText(input.number);
        dlg.Option1[input.type]->setChecked(true);
        dlg.tspFit->setCurrentIndex(input.fit - 1);
        for (const auto& [r, c, text] : input.cells)
            dlg.standards_table().set_text(r, c, text);
    }

    frmQuant* win() { return qobject_cast<frmQuant*>(main->forms().loaded(QStringLiteral("frmQuant"))); }

    // Simulated time in 1 ms steps with a link tick every 50 ms.
    bool run(const std::function<bool()>& done, double max_ms)
    {
        return sim->run_until(done, max_ms, 1.0, [this](double now) {
            while (now >= next_tick_ms) {
                next_tick_ms += LINK_TICK_MS;
                main->link().tick();
            }
        });
    }
    // Lets the instrument and the link run for `ms` of simulated time.
    void run_for(double ms) { run([] { return false; }, ms); }

    void control(const QString& line_text) { ASSERT_TRUE(sim::apply_control(sim->instrument(), line_text)); }

    // Toolbar Zero, then the main route's reference readings after it.
    void zero_on_blank()
    {
        control("sample blank");
        control("lamp 1");
        main->tbToolBar_ButtonClick("Zero");
        ASSERT_TRUE(run([this] { return state.quant_state.zero_done; }, 5000));
        run_for(1500);
    }

    // One Read press until its row is written (a standard or a sample).
    bool read_one()
    {
        const QuantState& q = state.quant_state;
        const int standards = q.standards_read;
        const int samples = q.sample_count;
        const int sample_rows = q.sample_row_count;
        main->tbToolBar_ButtonClick("Read");
        return run([&] {
            return q.standards_read != standards || q.sample_count != samples || q.sample_row_count != sample_rows;
        }, 5000);
    }

    // File > Load data (`data`) or Load parameter of batch `name`: the chooser picks it, a setup
    // dialog that opens is cancelled, and the link runs on for 2 s. The commands the instrument
    // received meanwhile.
    QStringList open_batch(bool data, const QString& name)
    {
        modal_answer = pick_batch(name);
        const qsizetype before = sim->instrument().commands().size();
        data ? main->mnuFileOpenD_Click() : main->mnuFileOpenP_Click();
        run_for(2000);
        modal_answer = nullptr;
        QStringList sent;
        for (const QByteArray& c : sim->instrument().commands().mid(before))
            sent << sim::command_log_line(c);
        return sent;
    }

    SharedState state;
    ScriptedPrompts prompts;
    MemoryLine line;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<sim::MemorySim> sim;
    QStringList modal_shown;
    std::function<int(QDialog*)> modal_answer;
    double next_tick_ms = LINK_TICK_MS;

private:
    ModalHandler previous_modal_;
};

}  // namespace taviro::test
