#pragma once
// An operator's spectrum session on the real main window and simulated instrument: the main
// window shown, the setup dialog answered OK, File > Load data's chooser answered with
// `batch_to_load`.
#include "system_fixture.h"

#include "batch_chooser.h"
#include "spectrum/dlgSpectrum.h"
#include "spectrum/frmSpectrum.h"

#include <QPushButton>

namespace taviro::test {

class SpectrumSession : public SystemFixture {
protected:
    SpectrumSession() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        main->show();
        modal_answer = [this](QDialog* dialog) {
            if (auto* setup = qobject_cast<dlgSpectrum*>(dialog))
                setup->cmdOk->click();
            else
                pick_batch(batch_to_load)(dialog);
            return dialog->result();
        };
    }

    frmSpectrum* spectrum() { return qobject_cast<frmSpectrum*>(main->forms().loaded("frmSpectrum")); }

    // The toolbar button, then simulated time until the scan has ended and the line is quiet.
    void scan(const QString& key)
    {
        main->tbToolBar_ButtonClick(key);
        ASSERT_TRUE(run([&] { return main->toolbar_button_enabled(3) && sim->instrument().idle(); }, 20000))
            << key.toStdString();
        run([] { return false; }, 100);
    }

    QString batch_to_load;
};

}  // namespace taviro::test
