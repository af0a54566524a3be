#pragma once
// Fixture of the main-window tests: fresh shared state with the built-in parameters, scripted
// prompts, a recorded modal seam, and frmMain on an in-memory serial line.

#include "core/defaults.h"
#include "core/forms.h"
#include "core/shared_state.h"
#include "instrument-sim/memory_line.h"
#include "main/frmMain.h"
#include "platform/modal.h"
#include "doubles/scripted_prompts.h"
#include "platform/serial_control.h"

#include <QDialog>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace taviro::test {

// A result window that records which of its procedures ran.
class FakeResultWindow : public QWidget, public ResultWindow {
public:
    explicit FakeResultWindow(QStringList& log) : log_(log) {}
    QWidget* widget() override { return this; }
    void zero() override { log_ << "zero"; }
    void read() override { log_ << "read"; }
    void read_base_line() override { log_ << "read_base_line"; }
    void read_standard() override { log_ << "read_standard"; }
    void read_sample() override { log_ << "read_sample"; }
    void stop_now() override { log_ << "stop_now"; }
    void zoom_auto() override { log_ << "zoom_auto"; }
    void zoom_data() override { log_ << "zoom_data"; }
    void search_peak() override { log_ << "search_peak"; }
    void search_valley() override { log_ << "search_valley"; }
    void smooth_data() override { log_ << "smooth_data"; }
    void print_report() override { log_ << "print_report"; }
    void report_make(double zoom) override { log_ << QStringLiteral("report_make %1").arg(zoom); }
    void ExportExcel() override { log_ << "ExportExcel"; }

private:
    QStringList& log_;
};

class MainFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_default_parameters(state);
        state.software_name = QStringLiteral("Taviro UV-Vis");
        set_target_wavelength(state, 500);
        // A baseline stored before, with light at every nm.
        state.reference_signal.fill(1000000);
        previous_modal_ = set_modal_handler([this](QDialog* dialog) {
            modal_shown << dialog->objectName();
            return modal_answer ? modal_answer(dialog) : int(QDialog::Rejected);
        });
        main = std::make_unique<frmMain>(state, line.make_program_end(), nullptr, main_modules);
    }

    void TearDown() override
    {
        // A fixture that registers a window twice tests another program than the one shipped.
        if (main) {
            EXPECT_TRUE(main->forms().duplicate_names().empty())
                << "registered twice: " << main->forms().duplicate_names().front().toStdString();
        }
        main.reset();
        set_modal_handler(previous_modal_);
        EXPECT_TRUE(prompts.unexpected().isEmpty()) << prompts.unexpected().join(" | ").toStdString();
    }

    // Registers fake windows under a function's registry names: result window and parameter
    // dialog, counted and logged. The function's registration (state.modules) does the rest; its
    // skip flag is the registration's.
    void wire_fake_function(int16_t code, const QString& window_name, const QString& dialog_name,
                            bool* /*skip_flag*/)
    {
        main->forms().register_window(
            window_name,
            [this, window_name]() {
                ++windows_made;
                auto* w = new FakeResultWindow(calls);
                w->setObjectName(window_name);
                return FormRegistry::Created{w, w};
            },
            code);
        main->forms().register_window(dialog_name, [this, dialog_name]() {
            auto* d = new QDialog(main.get());
            d->setObjectName(dialog_name);
            return FormRegistry::Created{d, nullptr};
        });
    }

    // The registrations the main window is built with; null: the program's.
    const FunctionModules* main_modules = nullptr;
    SharedState state;
    ScriptedPrompts prompts;
    MemoryLine line;
    std::unique_ptr<frmMain> main;
    QStringList modal_shown;
    std::function<int(QDialog*)> modal_answer;
    QStringList calls;
    int windows_made = 0;

private:
    ModalHandler previous_modal_;
};

}  // namespace taviro::test
