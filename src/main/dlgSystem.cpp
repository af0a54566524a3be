// dlgSystem, "Property Setup": default wavelength, zero-position search, baseline, light check.
#include "dlgSystem.h"

#include "core/codes.h"
#include "core/database_access.h"
#include "core/database_failure.h"
#include "core/format.h"
#include "core/link_helpers.h"
#include "core/shared_state.h"
#include "link/main_reading.h"
#include "link/protocol.h"
#include "platform/modal.h"
#include "platform/param_dialog.h"
#include "platform/prompts.h"
#include "platform/tab_order.h"
#include "system_calc.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "platform/window_units.h"

#include <QTabWidget>
#include <cmath>

namespace taviro {

dlgSystem::dlgSystem(SharedState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("dlgSystem"));
    setWindowTitle(QStringLiteral("Property Setup"));

    tsp1 = new QTabWidget(this);
    tsp1->setObjectName(QStringLiteral("tsp1"));
    Frame1[0] = new QWidget;
    tsp1->addTab(Frame1[0], QStringLiteral("Option"));
    connect(tsp1, &QTabWidget::currentChanged, this, [this] { tsp1_Click(); });

    auto* hardware = new QGroupBox(QStringLiteral("Hardware"), Frame1[0]);
    Frame1[2] = hardware;
    lblOption[0] = new QLabel(QStringLiteral("Initial wavelength(nm)="), hardware);
    txtOption[0] = new QLineEdit(QStringLiteral("500"), hardware);
    txtOption[0]->setToolTip(QStringLiteral("Number from 330 to 1100"));
    txtOption[0]->installEventFilter(this);

    static const char* const captions[4] = {"Send request", "Search zero position", "Scan baseline",
                                            "Check light intensity "};
    for (int i = 0; i < 4; ++i) {
        cmdOption[i] = new QPushButton(QString::fromLatin1(captions[i]), i == 0 ? hardware : Frame1[0]);
        cmdOption[i]->setToolTip(QStringLiteral("Send request command"));
        connect(cmdOption[i], &QPushButton::clicked, this, [this, i] { cmdOption_Click(i); });
    }
    lay_out_page();

    cmdOk = new QPushButton(QStringLiteral("Exit"), this);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    set_tab_order({tsp1, txtOption[0], cmdOption[0], cmdOption[1], cmdOption[2], cmdOption[3], cmdOk});
    // The dialog is a window on the instrument: its silence is told while the dialog is open,
    // not held as the operator's time.
    set_waiting_on_device(this, true);

    Form_Load();
}

void dlgSystem::lay_out_page()
{
    // The page's places in twips, widened where the font needs more room for a caption.
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    int button_w = px(1920);
    for (QPushButton* b : cmdOption)
        button_w = std::max(button_w, b->sizeHint().width() + px(120));
    const int button_h = std::max(px(375), cmdOption[0]->sizeHint().height());
    const QSize label = lblOption[0]->sizeHint();
    const int label_w = std::max(px(1900), label.width());
    const int field_h = std::max(px(330), txtOption[0]->sizeHint().height());
    // Under the group's title: the label beside its box, "Send request" under the box.
    const int row_top = std::max(px(260), QFontMetrics(Frame1[2]->font()).height() + px(60));
    const int field_left = px(120) + label_w + px(60);
    lblOption[0]->setGeometry(px(120), row_top + (field_h - label.height()) / 2, label_w, label.height());
    txtOption[0]->setGeometry(field_left, row_top, px(1800), field_h);
    cmdOption[0]->setGeometry(field_left, row_top + field_h + px(70), button_w, button_h);
    const int group_right = std::max(txtOption[0]->geometry().right(), cmdOption[0]->geometry().right());
    const int group_w = std::max(px(4092), group_right + px(120));
    const int group_h = std::max(px(1092), cmdOption[0]->geometry().bottom() + px(120));
    Frame1[2]->setGeometry(px(120), px(240), group_w, group_h);
    const int first = std::max(px(1440), Frame1[2]->geometry().bottom() + px(150));
    const int pitch = std::max(px(480), button_h + px(105));
    for (int i = 1; i < 4; ++i)
        cmdOption[i]->setGeometry(px(120), first + (i - 1) * pitch, button_w, button_h);
    // The tab strip lies 100 twips in from the left and 200 from the right; its page has a frame.
    const int page_w = Frame1[2]->geometry().right() + px(240);
    const int page_h = cmdOption[3]->geometry().bottom() + px(240);
    setMinimumSize(std::max(px(5112), page_w + px(500)), std::max(px(4644), page_h + px(1200) + px(500)));
}

dlgSystem::~dlgSystem()
{
    // Once the main window is gone there is no link left to send anything on.
    if (!unloaded_ && state_.main_form)
        Form_Unload();
}

void dlgSystem::Form_Load()
{
    saved_wavelength_ = state_.target_wavelength;
    const Recordset rs = open_recordset(QStringLiteral("SELECT ParaValue FROM system WHERE ParaName = ? COLLATE NOCASE"),
                                       {QStringLiteral("Default WL")});
    if (rs.ok() && !rs.eof()) {
        const double v = limit_default_wavelength(val(rs.text(0)));
        state_.default_wavelength = v;
        txtOption[0]->setText(number_text(v));
    }
    resize(twips_to_px(this, 5112), twips_to_px(this, 4644));
    state_.zero_search_failed = false;
    current_tab_ = 0;
    Frame1[0]->setVisible(true);
}

void dlgSystem::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QSize hint = cmdOk->sizeHint();
    const int bw = std::max(hint.width(), twips_to_px(this, 1200));
    cmdOk->setGeometry(width() - bw - twips_to_px(this, 200), height() - twips_to_px(this, 900), bw, hint.height());
    tsp1->setGeometry(twips_to_px(this, 100), twips_to_px(this, 100), std::max(0, width() - twips_to_px(this, 300)),
                      std::max(0, height() - twips_to_px(this, 1200)));
}

bool dlgSystem::eventFilter(QObject* watched, QEvent* event)
{
    if (!select_on_focus_in(watched, event, {txtOption}) && event->type() == QEvent::FocusOut &&
        watched == txtOption[0])
        txtOption_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void dlgSystem::txtOption_LostFocus()
{
    txtOption[0]->setText(normalised_wavelength_text(txtOption[0]->text()));
}

void dlgSystem::tsp1_Click()
{
    const int16_t t = static_cast<int16_t>(tsp1->currentIndex());
    if (t == current_tab_ || t < 0 || t >= int(Frame1.size()) || !Frame1[t])
        return;
    Frame1[t]->setVisible(true);
    if (Frame1[current_tab_])
        Frame1[current_tab_]->setVisible(false);
    current_tab_ = t;
}

void dlgSystem::enable_function(bool flag_enable)
{
    request_pending_ = !flag_enable;
    setEnabled(flag_enable);
    tsp1->setEnabled(flag_enable);
    cmdOk->setEnabled(flag_enable);
    for (QPushButton* b : cmdOption)
        b->setEnabled(flag_enable);
    txtOption[0]->setEnabled(flag_enable);
}

void dlgSystem::enable_ZeroSearch()
{
    request_pending_ = false;
    setEnabled(true);
    tsp1->setEnabled(true);
    cmdOption[1]->setEnabled(true);
    cmdOk->setEnabled(false);
    cmdOption[0]->setEnabled(false);
    cmdOption[2]->setEnabled(false);
    cmdOption[3]->setEnabled(false);
    txtOption[0]->setEnabled(false);
}

// The link told the silence (or the hang-up) and set the panels; the operator may ask anew. After
// a failed zero search only the search is offered, and Exit: no search succeeds on a lost line,
// and the operator must be able to leave, open the port again and search again.
void dlgSystem::instrument_silent()
{
    if (!request_pending_ && !state_.zero_search_failed)
        return;
    if (state_.zero_search_failed) {
        enable_ZeroSearch();
        cmdOk->setEnabled(true);
    } else {
        enable_function(true);
    }
}

void dlgSystem::cmdOption_Click(int index)
{
    MainForm* form = state_.main_form;
    switch (index) {
    case 0: {
        // Clicking the button takes the focus from the box, which normalises the text first.
        txtOption_LostFocus();
        const SqlResult saved = exec_sql(QStringLiteral("UPDATE system SET ParaValue = ? WHERE ParaName = ?"),
                                         {txtOption[0]->text(), QStringLiteral("Default WL")});
        if (!saved) {
            tell_database_failure(DatabaseTask::Save, saved);
            return;
        }
        restart_link(state_);
        prompts().message(QStringLiteral("Wavelength saved!"), QStringLiteral("Information"), PromptIcon::Information);
        // The readiness query stopped the instrument's reading, and no request follows.
        read_again_for_status_bar(state_);
        break;
    }
    case 1:
        if (refused_port_closed(state_))
            return;
        enable_function(false);
        restart_link(state_);
        if (form) {
            form->send_message(CMD_SEARCH_ZERO_POSITION);
            form->set_panel_text(1, QStringLiteral("0nm"));
            form->set_panel_text(2, QStringLiteral("0.000A"));
        }
        break;
    case 2:
        if (refused_port_closed(state_))
            return;
        enable_function(false);
        restart_link(state_);
        if (form)
            form->send_message(CMD_READ_DARK);
        break;
    case 3:
        if (refused_port_closed(state_))
            return;
        enable_function(false);
        if (form)
            form->set_panel_text(6, QStringLiteral("Check light intensity..."));
        set_target_wavelength(state_, 500);
        restart_link(state_);
        if (form)
            form->send_message(CMD_GOTO_READ);
        state_.reply_route = ROUTE_SYSTEM;
        break;
    default:
        break;
    }
}

void dlgSystem::check_light_level(double SampleData)
{
    enable_function(true);
    prompts().message(light_level_message(round_to_long(SampleData), get_band_dark(state_)),
                      QStringLiteral("Information"), PromptIcon::Information);
}

// A failed zero search leaves Exit off until a search succeeds, or the line is lost.
bool dlgSystem::Form_QueryUnload() const
{
    return cmdOk->isEnabled();
}

void dlgSystem::Form_Unload()
{
    unloaded_ = true;
    if (!cmdOk->isEnabled())
        return;
    run_to_previous_position(state_, saved_wavelength_);
    if (MainForm* form = state_.main_form) {
        form->set_status_bar_enabled(true);
        form->enable_menus();
    }
}

bool dlgSystem::try_close()
{
    if (unloaded_)
        return true;
    if (!Form_QueryUnload())
        return false;
    Form_Unload();
    QDialog::done(QDialog::Accepted);
    // Unloaded: the next opening loads the dialog afresh.
    deleteLater();
    return true;
}

void dlgSystem::cmdOk_Click()
{
    try_close();
}

void dlgSystem::reject()
{
    try_close();
}

void dlgSystem::closeEvent(QCloseEvent* event)
{
    if (try_close())
        event->accept();
    else
        event->ignore();
}

}  // namespace taviro
