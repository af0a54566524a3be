/*
 * Runs batch saving and loading against a real database file, with function windows made on
 * demand. StorageFixture points the shared state at its host and hands both to the storage object.
 * Selecting a function on the host drops the old windows, makes the result window and runs the
 * setup dialog unless the state says to skip it. Modal dialogs are answered by a handler: the
 * batch chooser goes to on_chooser, which load() sets before it runs the command, and other
 * dialogs are noted and accepted.
 */
#pragma once
// Fresh shared state, a fresh database file, the photometry and spectrum registrations with their
// real windows behind a test host, and scripted prompts that fail the test on a surprise box.

#include "fakes.h"

#include "core/codes.h"
#include "core/database_access.h"
#include "core/defaults.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "photometry/dlgPhotometry.h"
#include "photometry/frmPhotometry.h"
#include "photometry/photometry_module.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "doubles/scripted_prompts.h"
#include "spectrum/dlgSpectrum.h"
#include "spectrum/frmSpectrum.h"
#include "spectrum/spectrum_module.h"
#include "storage/DlgLoadData.h"
#include "storage/batch_storage.h"
#include "storage/storage_host.h"
#include "support/test_env.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace taviro::test {

// The main window's part in a batch load, with the real function windows.
class TestHost : public StorageHost, public Forms {
public:
    explicit TestHost(SharedState& state) : state_(state) {}

    void select_function(int16_t code) override
    {
        calls << QStringLiteral("select %1").arg(code);
        // Destroys the windows of the previous selection, so pointers a test took from the host
        // before this call are dead and must be fetched again.
        unload();
        state_.current_function = code;
        result_window(code, true);
        // A reference into the shared state, because the flag is cleared there: it suppresses one
        // dialog, and the next selection of that function shows it again.
        bool& skip = code == FUNC_PHOTOMETRY ? state_.photometry_state.skip_dialog_once
                                             : state_.spectrum_state.skip_dialog_once;
        if (skip) {
            skip = false;
            return;
        }
        // An accepted dialog stays loaded, so its boxes can still be read; a cancelled one is
        // destroyed and loaded() then gives null for it.
        if (run_modal(dialog(code)) != QDialog::Accepted)
            unload_dialog(code);
    }
    // The registrations reach the dialogs and windows by name.
    QWidget* ensure_loaded(const QString& name) override
    {
        if (name == "dlgPhotometry")
            return dialog(FUNC_PHOTOMETRY);
        if (name == "dlgSpectrum")
            return dialog(FUNC_SPECTRUM);
        if (name == "frmPhotometry")
            return photometry(true);
        // result_window returns the ResultWindow interface, so the cast goes back to the concrete
        // form, which converts to QWidget.
        if (name == "frmSpectrum")
            return static_cast<frmSpectrum*>(result_window(FUNC_SPECTRUM, true));
        return nullptr;
    }
    QWidget* loaded(const QString& name) const override
    {
        // Unlike ensure_loaded, this creates nothing: a window not made yet, or already unloaded,
        // comes back as null.
        if (name == "dlgPhotometry")
            return dlg_photometry.get();
        if (name == "dlgSpectrum")
            return dlg_spectrum.get();
        if (name == "frmPhotometry")
            return frm_photometry.get();
        if (name == "frmSpectrum")
            return frm_spectrum.get();
        return nullptr;
    }

    ResultWindow* result_window(int16_t code, bool load) override
    {
        if (code == FUNC_PHOTOMETRY)
            return photometry(load);
        if (code == FUNC_SPECTRUM) {
            // With load false this is a plain lookup that may give null; with load true the window
            // is made once and reused until unload().
            if (!frm_spectrum && load) {
                frm_spectrum = std::make_unique<frmSpectrum>(state_);
                frm_spectrum->set_form_visible(true);
            }
            return frm_spectrum.get();
        }
        return nullptr;
    }
    SystemSetupProcs* system_setup() override { return nullptr; }
    void hide_wait_window() override {}

    frmPhotometry* photometry(bool load)
    {
        if (!frm_photometry && load) {
            frm_photometry = std::make_unique<frmPhotometry>(state_);
            frm_photometry->set_form_visible(true);
        }
        return frm_photometry.get();
    }
    QDialog* dialog(int16_t code)
    {
        // Any code other than FUNC_PHOTOMETRY gets the spectrum dialog, so this does not return
        // null for an unknown code as result_window does.
        if (code == FUNC_PHOTOMETRY) {
            if (!dlg_photometry)
                dlg_photometry = std::make_unique<dlgPhotometry>(state_);
            return dlg_photometry.get();
        }
        if (!dlg_spectrum)
            dlg_spectrum = std::make_unique<dlgSpectrum>(state_);
        return dlg_spectrum.get();
    }
    QLineEdit* report_box(int16_t code, int i)
    {
        // Called for its side effect: it makes the dialog if needed, so the pointer used next is
        // not null.
        dialog(code);
        return code == FUNC_PHOTOMETRY ? dlg_photometry->txtReport[i] : dlg_spectrum->txtReport[i];
    }
    void unload_dialog(int16_t code)
    {
        if (code == FUNC_PHOTOMETRY)
            dlg_photometry.reset();
        else
            dlg_spectrum.reset();
    }
    void unload()
    {
        dlg_photometry.reset();
        dlg_spectrum.reset();
        frm_photometry.reset();
        frm_spectrum.reset();
    }

    QStringList calls;
    std::unique_ptr<frmPhotometry> frm_photometry;
    std::unique_ptr<dlgPhotometry> dlg_photometry;
    std::unique_ptr<frmSpectrum> frm_spectrum;
    std::unique_ptr<dlgSpectrum> dlg_spectrum;

private:
    SharedState& state_;
};

// Members are built in declaration order, and the constructor body then fills the state and
// installs the modal handler before the test body runs.
class StorageFixture : public ::testing::Test {
protected:
    StorageFixture() : main_form(&state), host(state), storage(state, host)
    {
        Database::close();
        // EXPECT and not ASSERT, because the ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(Database::open(fresh_folder("db") + "/Taviro_Dorvik.db"));
        // The defaults go in first, so they cannot overwrite the fixture's own settings that
        // follow.
        set_default_parameters(state);
        state.main_form = &main_form;
        state.forms = &host;
        state.modules = &modules;
        state.current_function = FUNC_PHOTOMETRY;
        state.reply_route = ROUTE_MAIN;
        set_modal_handler([this](QDialog* d) {
            if (auto* chooser = qobject_cast<DlgLoadData*>(d)) {
                chooser_shown = true;
                if (on_chooser)
                    on_chooser(*chooser);
                // With no on_chooser set, the chooser is left untouched and answers with the
                // result it already has.
                return chooser->result();
            }
            // The class name is kept so a test can tell which setup dialogs opened, and in what
            // order.
            setup_dialogs_shown << d->metaObject()->className();
            return int(QDialog::Accepted);
        });
    }
    ~StorageFixture() override
    {
        // The handler captures this fixture, so it must be gone before the fixture is. The windows
        // go next, while the state and the database are still there.
        set_modal_handler(nullptr);
        host.unload();
        Database::close();
    }

    void TearDown() override
    {
        expect_prompts_settled(prompts);
    }

    // Rows of a query as "a|b|c" texts.
    static QStringList rows(const QString& sql, const QVariantList& params = {})
    {
        const Recordset rs = open_recordset(sql, params);
        EXPECT_TRUE(rs.ok()) << qPrintable(rs.result().error);
        QStringList out;
        for (int r = 0; r < rs.record_count(); ++r) {
            QStringList f;
            // A row holding 3, a null and ab becomes 3|NULL|ab, so a null differs from an empty
            // text.
            for (int c = 0; c < rs.field_count(); ++c)
                f << (rs.value(r, c).isNull() ? QStringLiteral("NULL") : rs.value(r, c).toString());
            out << f.join('|');
        }
        return out;
    }
    // The text follows FROM directly, so it starts with the table name, as in "data WHERE
    // BatchName=?".
    static int count(const QString& where, const QVariantList& params = {})
    {
        const Recordset rs = open_recordset("SELECT COUNT(*) FROM " + where, params);
        return rs.value(0, 0).toInt();
    }

    // Saves through the File menu command with the name typed at the prompt.
    void save(bool data, const QString& name)
    {
        // Queued before the command, since the prompt is answered while the command runs.
        prompts.expect_input("Key in a batch name", name);
        if (data)
            storage.save_data_command();
        else
            storage.save_parameter_command();
    }
    // Loads through the File menu command, picking the batch `name` in the chooser.
    void load(bool data, const QString& name)
    {
        // Captures the name by value, as on_chooser stays set after load() returns. Rows are
        // searched from 1, and OK is clicked even when no row matches.
        on_chooser = [name](DlgLoadData& d) {
            for (int r = 1; r < d.msgData->rows(); ++r)
                if (d.msgData->text(r, 0) == name)
                    d.msgData_Click(r);
            d.OKButton_Click();
        };
        if (data)
            storage.load_data_command();
        else
            storage.load_parameter_command();
    }

    // Declared first, so the scripted prompts are in place before the other members are built and
    // are removed after those are destroyed.
    ScriptedPrompts prompts;
    FunctionModules modules{&photometry_module(), &spectrum_module()};
    // Must stay above main_form, host and storage, which take its address or a reference to it
    // when they are built.
    SharedState state;
    FakeMainForm main_form;
    TestHost host;
    BatchStorage storage;
    bool chooser_shown = false;
    std::function<void(DlgLoadData&)> on_chooser;
    QStringList setup_dialogs_shown;
};

}  // namespace taviro::test
