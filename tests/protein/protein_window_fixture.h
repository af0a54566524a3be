#pragma once
// The protein function on the real main window: its registration's windows, the function menu,
// the toolbar, and the simulated instrument on the in-memory line.

#include "main/system_fixture.h"

#include "protein/dlgProtein.h"
#include "protein/frmProtein.h"
#include "protein/protein_module.h"

#include "core/codes.h"
#include "core/link_helpers.h"
#include "core/palette_scaling.h"
#include "platform/grid.h"
#include "platform/text_table_model.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace taviro::test {

struct ProteinRun {
    int n = 3;
    int R = 2;
    int Rs = 3;
    std::vector<double> conc{1, 2, 4};
    int fit = 2;
};

class ProteinWindow : public SystemFixture {
protected:
    void SetUp() override
    {
        SystemFixture::SetUp();
        protein_module().register_windows(state, main->forms());
        init_colors(state);
        main->show();
    }

    frmProtein* window() { return qobject_cast<frmProtein*>(main->forms().loaded("frmProtein")); }
    dlgProtein* dialog() { return qobject_cast<dlgProtein*>(main->forms().loaded("dlgProtein")); }
    ProteinState& p() { return state.protein_state; }

    // Function menu → "Protein analysis", the dialog filled with `run` and accepted.
    frmProtein* open(const ProteinRun& run)
    {
        modal_answer = [this, run](QDialog* d) {
            auto* dlg = qobject_cast<dlgProtein*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            fill(*dlg, run);
            prompts.expect("Please press RUN to read standards!");
            dlg->cmdOk->click();
            return dlg->result();
        };
        main->select_function(FUNC_PROTEIN);
        modal_answer = nullptr;
        return window();
    }
    static void fill(dlgProtein& d, const ProteinRun& run)
    {
        d.txtInst[2]->setText(QString::number(run.R));
        d.txtInst[3]->setText(QString::number(run.Rs));
        d.tspFit->setCurrentIndex(run.fit - 1);
        d.txtStandard[0]->setText(QString::number(run.n));
        for (int s = 1; s <= run.n && s <= int(run.conc.size()); ++s)
            d.standards_table().set_text(s, 1, QString::number(run.conc[std::size_t(s - 1)]));
    }
    static QStringList row(const Grid& g, int r)
    {
        QStringList out;
        for (int c = 0; c < g.cols(); ++c)
            out << g.text(r, c);
        return out;
    }
    // A reference and dark that turn a raw value into exactly the absorbance wanted.
    void exact_optics()
    {
        set_target_wavelength(state, 595);
        state.band_dark[std::size_t(gain_band(595))] = 0;
        state.reference_signal[595 - 320] = 1e6;
    }
    // One Read pressed and its reading handed to the window as the link would.
    void read(double absorbance)
    {
        main->tbToolBar_ButtonClick("Read");
        ASSERT_EQ(state.reply_route, ROUTE_PROTEIN);
        ASSERT_FALSE(state.link_ready);
        window()->show_data(std::round(1e6 * std::pow(10.0, -absorbance)));
    }
    // The worked run: n 3 (1, 2, 4), R 3, Rs 3, first order, every standard and one sample read.
    frmProtein* worked_run()
    {
        frmProtein* w = open({3, 3, 3, {1, 2, 4}, 2});
        exact_optics();
        prompts.allow("Please press RUN to read samples!");
        for (double a : {0.100, 0.110, 0.090, 0.200, 0.210, 0.190, 0.400, 0.390, 0.410, 0.150, 0.160, 0.140})
            read(a);
        return w;
    }

    // Exactly these toolbar positions enabled (1 Setup, 2 Zero, 3 Read, 15 Report, 16 Print).
    bool toolbar_is(std::initializer_list<int> enabled)
    {
        for (int b = 1; b <= 16; ++b) {
            if (b == 5 || b == 14)  // separators
                continue;
            const bool want = std::find(enabled.begin(), enabled.end(), b) != enabled.end();
            if (main->toolbar_button(b) && main->toolbar_button_enabled(b) != want)
                return false;
        }
        return true;
    }
};

}  // namespace taviro::test
