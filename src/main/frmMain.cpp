// The main window.
#include "frmMain.h"

#include "core/codes.h"
#include "core/function_batches.h"
#include "core/format.h"
#include "core/link_helpers.h"
#include "core/shared_state.h"
#include "frmAbout.h"
#include "frmLambda.h"
#include "function_modules.h"
#include "link/instrument_link.h"
#include "link/main_reading.h"
#include "link/protocol.h"
#include "main/logging.h"
#include "main_geometry.h"
#include "platform/drawing_surface.h"
#include "platform/frame_pacer.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "platform/serial_control.h"
#include "platform/window_units.h"
#include "report/frmReport.h"
#include "storage/batch_storage.h"
#include "toolbar_icons.h"

#include <QCheckBox>
#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <utility>
#include <functional>
#include <unistd.h>

namespace taviro {

namespace {

const QString kNotAvailable = QStringLiteral("The function is not available!");
const QString kSystemMessage = QStringLiteral("System Message");
// A scan sets panels 1 and 2 at every point; while their texts keep changing they paint 5 times
// a second: on the display a panel's paint costs as much as several points.
constexpr qint64 kStreamMs = 4 * kReadoutMs;

// Runs one step of a toolbar action; a failing step leaves the following steps to run.
template <typename F>
void pass_over(F&& step)
{
    try {
        step();
    } catch (...) {
        log_caught(lcMain(), "A toolbar step");
    }
}

// A status panel that reports clicks to the main window.
class StatusPanel : public QLabel {
public:
    StatusPanel(int index, frmMain* owner) : QLabel(owner), index_(index), owner_(owner) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QLabel::mousePressEvent(event);
        if (event->button() == Qt::LeftButton)
            owner_->sbStatusBar_PanelClick(index_);
    }

private:
    int index_;
    frmMain* owner_;
};

// Panel 6 stretches with the status bar. A label's new text asks its parent's layout to lay out
// again, and the status bar's layout then asks the main window's, which lays out every bar and
// repaints the status bar whole. In a holder of its own without a layout, panel 6 takes the
// holder's size and a new text repaints the panel alone.
class PanelHolder : public QWidget {
public:
    PanelHolder(QLabel* panel, QWidget* parent) : QWidget(parent), panel_(panel) { panel->setParent(this); }
    QSize sizeHint() const override { return panel_->sizeHint(); }
    QSize minimumSizeHint() const override { return panel_->minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override { panel_->setGeometry(rect()); }

private:
    QLabel* panel_;
};

}  // namespace

frmMain::frmMain(SharedState& state, std::unique_ptr<SerialBackend> backend, QWidget* parent,
                 const FunctionModules* modules)
    : QMainWindow(parent), state_(state), modules_(modules ? modules : &function_modules())
{
    setObjectName(QStringLiteral("frmMain"));
    state_.main_form = this;
    state_.forms = &forms_;
    state_.modules = modules_;
    link_ = std::make_unique<InstrumentLink>(state_, std::move(backend));
    storage_ = std::make_unique<BatchStorage>(state_, *this);
    forms_.set_hide_wait_window([this] { link_->hide_wait_window(); });
    // The preview is the report's own window; a function switch closes it with the others.
    forms_.register_unload_step(QStringLiteral("frmReport"), UnloadPlace{200}, [] { close_report_preview(); });

    mdi_ = new QMdiArea(this);
    mdi_->setBackground(QColor(128, 128, 128));
    // A result window running past a smaller client area stays in reach through the bars.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    build_menus();
    build_toolbar();
    build_status_bar();

    port_dialog_ = new frmPortSet(state_, *this, *this, this);
    connect(port_dialog_->Check1, &QAbstractButton::toggled, this,
            [this](bool on) { link_->set_scan_baseline_at_start(on); });

    resize(1000, 720);
    MDIForm_Load();
}

frmMain::~frmMain()
{
    // Destroyed without being closed (tests, a failed start): unload, but store no geometry.
    if (!unloaded_)
        MDIForm_Unload(false);
    if (state_.main_form == this)
        state_.main_form = nullptr;
    if (state_.forms == &forms_)
        state_.forms = nullptr;
    if (state_.modules == modules_)
        state_.modules = nullptr;
}

void frmMain::build_menus()
{
    auto add = [this](QMenu* menu, const QString& name, const QString& caption, void (frmMain::*slot)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        menu_actions_[name] = action;
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        return action;
    };
    auto add_menu = [this](QMenu* parent_menu, const QString& name, const QString& caption) {
        QMenu* menu = parent_menu ? parent_menu->addMenu(caption) : menuBar()->addMenu(caption);
        menu->menuAction()->setObjectName(name);
        menu_actions_[name] = menu->menuAction();
        return menu;
    };

    QMenu* mnuFile = add_menu(nullptr, "mnuFile", "File");
    add(mnuFile, "mnuFileOpenP", "Load parameter", &frmMain::mnuFileOpenP_Click);
    add(mnuFile, "mnuFileOpenD", "Load data", &frmMain::mnuFileOpenD_Click);
    add(mnuFile, "mnuFileSaveP", "Save parameter", &frmMain::mnuFileSaveP_Click);
    add(mnuFile, "mnuFileSaveD", "Save data", &frmMain::mnuFileSaveD_Click);
    mnuFile->addSeparator();
    add(mnuFile, "mnuFileExport", "Data export to Excel", &frmMain::mnuFileExport_Click);
    mnuFile->addSeparator();
    add(mnuFile, "mnuFilePrintPreview", "Report preview", &frmMain::mnuFilePrintPreview_Click);
    add(mnuFile, "mnuFilePrint", "Print", &frmMain::mnuFilePrint_Click);
    mnuFile->addSeparator();
    add(mnuFile, "mnuFileExit", "Exit", &frmMain::mnuFileExit_Click);

    QMenu* mnuSet = add_menu(nullptr, "mnuSet", "Setting");
    add(mnuSet, "mnuSetComPort", "Set com port", &frmMain::mnuSetComPort_Click);

    QMenu* mnuFnuc = add_menu(nullptr, "mnuFnuc", "Function");
    // Each function's own entry, where its registration places it; every one selects its function.
    std::vector<const FunctionModule*> entries;
    if (state_.modules)
        for (const FunctionModule* module : state_.modules->all())
            if (module->menu)
                entries.push_back(module);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FunctionModule* a, const FunctionModule* b) { return a->menu->place < b->menu->place; });
    for (const FunctionModule* module : entries) {
        QAction* action = add(mnuFnuc, module->menu->name, module->menu->caption, nullptr);
        const int16_t code = module->code;
        connect(action, &QAction::triggered, this, [this, code] { select_function(code); });
    }
    QMenu* mnuFuncSys = add_menu(mnuFnuc, "mnuFuncSys", "System");
    add(mnuFuncSys, "mnuFuncSysSetup", "Property setup", &frmMain::mnuFuncSysSetup_Click);
    add(mnuFuncSys, "mnuFuncSysVerify", "Verify bandwidth", &frmMain::mnuFuncSysVerify_Click);

    QMenu* mnuHelp = add_menu(nullptr, "mnuHelp", "Help");
    add(mnuHelp, "mnuHelpAbout", "About", &frmMain::mnuHelpAbout_Click);
}

void frmMain::build_toolbar()
{
    struct Button {
        const char* key;
        const char* tip;
    };
    static const Button table[16] = {
        {"Setup", "Parameter setup"},    {"Zero", "Zero/Baseline"},  {"Read", "Data reading"},
        {"Stop", "Stop data reading"},   {nullptr, nullptr},         {"Auto", "Auto zoom data"},
        {"Zoom", "Zoom in/out data"},    {"Original", "Original data"}, {"Peak", "Peak/valley search"},
        {"Smooth", "Data smoothing"},    {"Derivative", "Data derivative"}, {"Scan add", "+-* Scan"},
        {"Color", "Color setup"},        {nullptr, nullptr},         {"Report", "Report preview"},
        {"Print", "Report print"},
    };
    auto* tbToolBar = addToolBar(QStringLiteral("tbToolBar"));
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    tbToolBar->setIconSize(QSize(24, 24));
    for (int i = 0; i < 16; ++i) {
        if (!table[i].key) {
            buttons_[i] = tbToolBar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(table[i].key);
        QAction* action = tbToolBar->addAction(toolbar_icon(key), key);
        action->setData(key);
        action->setToolTip(QString::fromLatin1(table[i].tip));
        connect(action, &QAction::triggered, this, [this, key] {
            // Under a box or dialog that waits for the operator the toolbar answers nothing: a
            // Read there would read under "Please press RUN..." and the box would then show the
            // window as it was before the reading.
            if (!operator_waiting())
                tbToolBar_ButtonClick(key);
        });
        buttons_[i] = action;
    }
    setMinimumWidth(tbToolBar->sizeHint().width());
}

void frmMain::build_status_bar()
{
    QStatusBar* sbStatusBar = statusBar();
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->setSizeGripEnabled(false);
    QFont font = sbStatusBar->font();
    font.setPointSize(12);
    sbStatusBar->setFont(font);
    static const int widths[6] = {1440, 1440, 450, 1200, 450, 6265};  // twips
    for (int i = 0; i < 6; ++i) {
        auto* panel = new StatusPanel(i + 1, this);
        panel->setFont(font);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panels_[i] = panel;
        if (i == 5) {
            auto* holder = new PanelHolder(panel, sbStatusBar);
            holder->setMinimumWidth(twips_to_px(this, 400));
            sbStatusBar->addWidget(holder, 1);
        } else {
            panel->setFixedWidth(twips_to_px(this, widths[i]));
            sbStatusBar->addWidget(panel);
        }
    }
    panel_texts_[0].text = QStringLiteral("0nm");
    panel_texts_[1].text = QStringLiteral("0.000A");
    panel_texts_[3].text = QStringLiteral("Off-line");
    for (int i : {0, 1, 3})
        panels_[i]->setText(panel_texts_[i].text);
    panels_[2]->setPixmap(wavelength_panel_icon());
    panels_[2]->setAlignment(Qt::AlignCenter);
    panels_[2]->setToolTip(QStringLiteral("Lambda"));
    panels_[4]->setPixmap(port_panel_icon());
    panels_[4]->setAlignment(Qt::AlignCenter);
    panels_[4]->setToolTip(QStringLiteral("COM Port Setting"));
    // Fixed in size, a text panel's new text repaints the panel alone: the status bar is not laid
    // out again for every scan point. Filling its own background (the window's colour, as
    // before), the panel is painted without the status bar and the window under it.
    for (int i : {0, 1, 3}) {
        panels_[i]->setFixedHeight(panels_[i]->sizeHint().height());
        panels_[i]->setAutoFillBackground(true);
    }
    panels_[5]->setAutoFillBackground(true);
    panel_clock_ = new QTimer(this);
    panel_clock_->setSingleShot(true);
    connect(panel_clock_, &QTimer::timeout, this, &frmMain::show_due_panel_texts);
    // Narrower than its six panels, the status bar would lay them over one another; narrower
    // than the toolbar, buttons would hide behind its extension button.
    if (QLayout* panels = sbStatusBar->layout()) {
        panels->activate();
        setMinimumWidth(std::max(panels->minimumSize().width(), minimumWidth()));
    }
}

void frmMain::MDIForm_Load()
{
    toolbar_disable_function();
    state_.queue_write_index = 0;
    state_.queue_send_index = 0;
    link_->stop_timer();
    setWindowTitle(state_.software_name);
    link_->reset_reading_index();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    MDIForm_Unload();
    event->accept();
}

void frmMain::MDIForm_Unload(bool save_geometry)
{
    if (unloaded_)
        return;
    unloaded_ = true;
    if (save_geometry)
        save_main_geometry(*this);
    unload_form();
    link_->stop_timer();
    delete port_dialog_;
    port_dialog_ = nullptr;
}

// ---- MainForm ----

void frmMain::send_message(int16_t command)
{
    link_->send_message(command);
}

void frmMain::send_lambda_zero()
{
    link_->send_lambda_zero();
}

void frmMain::apply_toolbar_row(const ToolbarStateRow& row)
{
    if (!resume_function_)
        own_row_ = row;
    for (int i = 0; i < toolbar_button_count; ++i)
        buttons_[i]->setEnabled(row.enabled[i]);
    if (row.status_bar)
        set_status_bar_enabled(*row.status_bar);
    if (row.menus)
        enable_menus();
    else
        disable_menus();
    state_.measuring = row.measuring;
}

void frmMain::toolbar_disable_function() { apply_toolbar_row(toolbar_state_row(ToolbarState::DisableFunction)); }
void frmMain::toolbar_enable_stop() { apply_toolbar_row(toolbar_state_row(ToolbarState::EnableStop)); }
void frmMain::toolbar_enable_function() { apply_toolbar_row(toolbar_state_row(ToolbarState::EnableFunction)); }

void frmMain::toolbar_enable_end_of_run()
{
    const FunctionModule* module = current_module();
    if (module && module->end_of_run)
        apply_toolbar_row(*module->end_of_run);
}

QList<QAction*> frmMain::menu_items() const
{
    QList<QAction*> items;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (action->isSeparator())
                continue;
            items << action;
            if (action->menu())
                walk(action->menu()->actions());
        }
    };
    walk(menuBar()->actions());
    return items;
}

QAction* frmMain::menu_action(const QString& name) const
{
    auto it = menu_actions_.find(name);
    return it == menu_actions_.end() ? nullptr : it->second;
}

void frmMain::enable_menus()
{
    for (QAction* item : menu_items())
        if (item->isVisible())
            item->setEnabled(true);
}

void frmMain::disable_menus()
{
    for (QAction* item : menu_items())
        if (item->isVisible())
            item->setEnabled(false);
}

void frmMain::set_status_bar_enabled(bool enabled)
{
    statusBar()->setEnabled(enabled);
}

bool frmMain::status_bar_enabled() const
{
    return statusBar()->isEnabled();
}

bool frmMain::toolbar_button_enabled(int position) const
{
    return buttons_[position - 1]->isEnabled();
}

void frmMain::set_panel_text(int panel, const QString& text)
{
    if (panel < 1 || panel > 6)
        return;
    PanelText& p = panel_texts_[panel - 1];
    p.text = text;
    p.set.start();
    show_due_panel_texts();
}

void frmMain::show_due_panel_texts()
{
    qint64 next = -1;
    for (int i = 0; i < 6; ++i) {
        PanelText& p = panel_texts_[i];
        if (panels_[i]->text() == p.text)
            continue;
        // A text that stood kReadoutMs shows; while the texts keep changing the panel shows one
        // every kStreamMs. No panel paints twice within kReadoutMs.
        const qint64 shown = p.shown.isValid() ? p.shown.elapsed() : kStreamMs;
        const qint64 stood = p.set.elapsed();
        if (shown >= kReadoutMs && (stood >= kReadoutMs || shown >= kStreamMs)) {
            panels_[i]->setText(p.text);
            p.shown.start();
            continue;
        }
        const qint64 wait = std::max(kReadoutMs - shown, kReadoutMs - stood);
        if (next < 0 || wait < next)
            next = wait;
    }
    // Set anew at every text, the clock runs out only when the texts stop: it shows the last.
    if (next < 0)
        panel_clock_->stop();
    else
        panel_clock_->start(int(next));
}

void frmMain::show_panel_text_now(int panel, const QString& text)
{
    if (panel < 1 || panel > 6)
        return;
    PanelText& p = panel_texts_[panel - 1];
    p.text = text;
    p.set.start();
    p.shown.start();
    panels_[panel - 1]->setText(text);
    panels_[panel - 1]->repaint();
}

QString frmMain::panel_text(int panel) const
{
    return (panel >= 1 && panel <= 6) ? panel_texts_[panel - 1].text : QString();
}

// ---- PortControl ----

bool frmMain::port_open() const
{
    return link_->port_open();
}

void frmMain::zero_ended()
{
    if (auto* lambda = findChild<frmLambda*>())
        lambda->offer_buttons();
}

void frmMain::close_port()
{
    link_->close_port();
}

bool frmMain::open_port(int port, QString* error_text)
{
    link_->set_scan_baseline_at_start(port_dialog_ && port_dialog_->scan_baseline_at_start());
    QString error;
    if (link_->open_port(port, &error))
        return true;
    // Say plainly when the device is there but this user may not open it.
    const QString device = device_for_com_port(port);
    const QByteArray path = device.toLocal8Bit();
    if (QFileInfo::exists(device) && ::access(path.constData(), R_OK | W_OK) != 0 &&
        !error.contains(QStringLiteral("ermission"))) {
        error += QStringLiteral(" Permission denied: this user may not open %1 (membership of the group "
                                "dialout is needed).")
                     .arg(device);
    }
    if (error.isEmpty())
        error = QStringLiteral("The port %1 cannot be opened.").arg(device);
    if (error_text)
        *error_text = error.trimmed();
    return false;
}

void frmMain::start_link_timer()
{
    link_->start_timer();
}

void frmMain::remember_function()
{
    // A second "Port open" before the start-up ended: the function is still the one the first
    // found, not the start-up.
    if (!resume_function_)
        resume_function_ = state_.current_function;
}

// The start-up took the place of the function; the results its window shows stay the operator's.
void frmMain::startup_ended(StartupEnd how)
{
    const std::optional<int16_t> resume = std::exchange(resume_function_, std::nullopt);
    if (!resume || !function_module(state_, *resume) || !forms_.result_window(*resume, false))
        return;
    state_.current_function = *resume;
    if (how == StartupEnd::Stopped) {
        // The instrument's functions stay off; what the window holds can still be saved,
        // exported and printed.
        state_.measuring = false;
        for (const char* name : {"mnuFile", "mnuFileSaveD", "mnuFileExport", "mnuFilePrintPreview", "mnuFilePrint",
                                 "mnuFileExit"})
            menu_action(QString::fromLatin1(name))->setEnabled(true);
        return;
    }
    // The window's own row: the last one set while no start-up was under way, so never one a
    // start-up (or a start-up that stopped) put up; with the menus on and no run going.
    ToolbarStateRow row = own_row_;
    row.menus = true;
    row.measuring = false;
    apply_toolbar_row(row);
}

void frmMain::show_port_dialog()
{
    if (!port_dialog_)
        return;
    run_modal(port_dialog_);
}

// ---- Function selection ----

bool frmMain::function_available(int16_t function_code) const
{
    const FunctionModule* module = function_module(state_, function_code);
    return module && forms_.is_registered(module->window);
}

const FunctionModule* frmMain::current_module() const
{
    return function_module(state_, state_.current_function);
}

void frmMain::not_available()
{
    prompts().message(kNotAvailable, kSystemMessage, PromptIcon::Information);
}

void frmMain::unload_form()
{
    // A function change ends a zero still pending; it stores nothing.
    link_->end_zero();
    forms_.unload_in_order();
    toolbar_enable_function();
    set_panel_text(1, format_number(state_.target_wavelength, "###0nm"));
}

void frmMain::show_result_window(int16_t function_code)
{
    const FunctionModule& module = *function_module(state_, function_code);
    QWidget* window = forms_.ensure_loaded(module.window);
    if (!window)
        return;
    if (!qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        // A subwindow sizes itself from the window's size hint, which a window laid out by hand
        // does not have: open it at the size the window gave itself, within the client area.
        const QSize opening = window->size();
        QMdiSubWindow* frame = mdi_->addSubWindow(window);
        frame->resize(opening);
        if (frame->layout())
            frame->layout()->activate();
        size_frame(frame, window, opening);
    }
    window->installEventFilter(this);
    window->show();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->show();
    if (module.after_show)
        module.after_show(window);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Before the window's own close handler makes no function current: the zero ends as on a
    // function change, its show_zero giving the toolbar back, so the next Read of that function
    // measures.
    if (event->type() == QEvent::Close && state_.pending_zero.pending
        && state_.pending_zero.owner == state_.current_function) {
        ResultWindow* window = forms_.result_window(state_.current_function, false);
        if (window && window->widget() == watched)
            link_->end_zero();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::grow_result_window(QWidget* window, const QSize& wanted)
{
    if (!window)
        return;
    const QSize grown = window->size().expandedTo(wanted);
    if (grown == window->size())
        return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        // A maximised window grows with the main window alone.
        if (frame->isMaximized() || frame->isMinimized()) {
            make_room_for(grown + (frame->size() - window->size()));
            return;
        }
        size_frame(frame, window, grown);
    } else {
        window->resize(grown);
    }
}

void frmMain::size_frame(QMdiSubWindow* frame, QWidget* window, const QSize& wanted)
{
    QSize outer = wanted + (frame->size() - window->size());
    if (!mdi_->isVisible()) {
        frame->resize(outer.expandedTo(frame->minimumSizeHint()));
        return;
    }
    make_room_for(outer);
    const QSize room = mdi_->viewport()->size();
    frame->resize(outer.boundedTo(room).expandedTo(frame->minimumSizeHint()));
    const QPoint at(std::max(std::min(frame->x(), room.width() - frame->width()), 0),
                    std::max(std::min(frame->y(), room.height() - frame->height()), 0));
    if (at != frame->pos())
        frame->move(at);
}

void frmMain::make_room_for(const QSize& wanted)
{
    const QSize room = mdi_->viewport()->size();
    const QSize more(std::max(wanted.width() - room.width(), 0), std::max(wanted.height() - room.height(), 0));
    if ((more.width() == 0 && more.height() == 0) || isMaximized() || isFullScreen() || !screen())
        return;
    const QRect screen_room = screen()->availableGeometry();
    const QSize decoration = frameGeometry().size() - size();
    const QSize most = (screen_room.size() - decoration).expandedTo(size());
    const QSize target = (size() + more).boundedTo(most);
    if (target == size())
        return;
    resize(target);
    // The grown frame stays on the screen.
    const QRect f = frameGeometry();
    const int x = std::max(std::min(f.x(), screen_room.x() + screen_room.width() - f.width()), screen_room.x());
    const int y = std::max(std::min(f.y(), screen_room.y() + screen_room.height() - f.height()), screen_room.y());
    if (x != f.x() || y != f.y())
        move(x, y);
    if (layout())
        layout()->activate();
}

void frmMain::run_dialog(const QString& name)
{
    auto* dialog = qobject_cast<QDialog*>(forms_.ensure_loaded(name));
    if (!dialog)
        return;
    // Cancel, Escape and the close box unload the dialog, and with it what was typed; OK keeps
    // it loaded and hidden with the values just stored.
    if (run_modal(dialog) != QDialog::Accepted)
        forms_.unload(name);
}

void frmMain::select_function(int16_t function_code)
{
    if (!function_available(function_code)) {
        not_available();
        return;
    }
    unload_form();
    state_.current_function = function_code;
    show_result_window(function_code);
    const FunctionModule& module = *function_module(state_, function_code);
    if (bool* skip = module.skip_flag ? module.skip_flag(state_) : nullptr; skip && *skip) {
        *skip = false;
        return;
    }
    if (!module.dialog.isEmpty())
        run_dialog(module.dialog);
}

void frmMain::mnuFuncSysSetup_Click()
{
    if (!port_open() || !forms_.is_registered(QStringLiteral("dlgSystem"))) {
        not_available();
        return;
    }
    unload_form();
    state_.current_function = FUNC_SYSTEM_SETUP;
    run_dialog(QStringLiteral("dlgSystem"));
}

void frmMain::mnuFuncSysVerify_Click()
{
    if (!port_open() || !function_available(FUNC_VERIFY)) {
        not_available();
        return;
    }
    unload_form();
    state_.current_function = FUNC_VERIFY;
    show_result_window(FUNC_VERIFY);
}

void frmMain::mnuSetComPort_Click()
{
    link_->reset_reading_index();
    show_port_dialog();
}

void frmMain::mnuHelpAbout_Click()
{
    frmAbout about(state_.software_name, state_.product_name, state_.corporation_name, this);
    run_modal(&about);
}

void frmMain::mnuFileExit_Click()
{
    close();
}

void frmMain::sbStatusBar_PanelClick(int panel)
{
    if (!status_bar_enabled())
        return;
    if (panel == 3) {
        if (forms_.is_registered(QStringLiteral("frmLambda"))) {
            run_dialog(QStringLiteral("frmLambda"));
            forms_.unload(QStringLiteral("frmLambda"));
        } else {
            frmLambda lambda(state_, *this, this);
            run_modal(&lambda);
        }
    } else if (panel == 5) {
        link_->reset_reading_index();
        show_port_dialog();
    }
}

// ---- File menu ----

void frmMain::mnuFileOpenP_Click() { storage_->load_parameter_command(); }
void frmMain::mnuFileOpenD_Click() { storage_->load_data_command(); }
void frmMain::mnuFileSaveP_Click() { storage_->save_parameter_command(); }
void frmMain::mnuFileSaveD_Click() { storage_->save_data_command(); }

ReportTexts frmMain::report_texts(int16_t function_code)
{
    const FunctionModule* module = function_module(state_, function_code);
    return module && module->batches ? module->batches->report_texts(state_) : ReportTexts{};
}

ResultWindow* frmMain::report_window()
{
    const FunctionModule* module = current_module();
    if (!module || !module->reports || !function_available(module->code))
        return nullptr;
    return forms_.result_window(module->code, true);
}

void frmMain::mnuFileExport_Click()
{
    ResultWindow* window = report_window();
    if (!window) {
        storage_->not_available();
        return;
    }
    const FunctionModule& module = *current_module();
    if (module.data_empty && module.data_empty(state_)) {
        prompts().message(QStringLiteral("The data is empty!"), kSystemMessage, PromptIcon::Information);
        return;
    }
    restart_link(state_);
    window->ExportExcel();
    read_again_for_status_bar(state_);
}

void frmMain::mnuFilePrint_Click()
{
    ResultWindow* window = report_window();
    if (!window) {
        not_available();
        return;
    }
    try {
        window->print_report();
    } catch (const SurfaceError&) {
        log_caught(lcMain(), "Printing");
        prompts().message(QStringLiteral("Printer failed, please check the printer!"), QStringLiteral("Warning"),
                          PromptIcon::Critical);
    } catch (...) {
        log_caught(lcMain(), "Printing");
    }
}

void frmMain::mnuFilePrintPreview_Click()
{
    state_.preview_zoom = 0.5f;
    ResultWindow* window = report_window();
    if (!window) {
        not_available();
        return;
    }
    window->report_make(state_.preview_zoom);
    if (frmReport* preview = report_preview_window())
        preview->Form_Resize();
}

// ---- Toolbar ----

void frmMain::tbToolBar_ButtonClick(const QString& key)
{
    if (const std::optional<ToolbarAction> action = toolbar_action(key))
        toolbar_action_run(*action);
}

// The steps every function shares run here; the function's registration does the rest.
void frmMain::toolbar_action_run(ToolbarAction action)
{
    if (action == ToolbarAction::Report) {
        mnuFilePrintPreview_Click();
        return;
    }
    if (action == ToolbarAction::Print) {
        mnuFilePrint_Click();
        return;
    }
    const FunctionModule* module = current_module();
    if (!module)
        return;
    auto entry = module->actions.find(action);
    const FunctionStep* step = entry == module->actions.end() ? nullptr : &entry->second;
    auto run = [this](const FunctionStep& f) { pass_over([&] { f(state_); }); };
    // A check that fails by an error lets nothing through.
    auto allowed = [this](const std::function<bool(SharedState&)>& check) {
        bool yes = !check;
        pass_over([&] { yes = yes || check(state_); });
        return yes;
    };

    switch (action) {
    case ToolbarAction::Setup:
        if (!function_available(module->code))
            return;
        if (step)
            run(*step);
        else if (!module->dialog.isEmpty())
            pass_over([&] { run_dialog(module->dialog); });
        return;
    case ToolbarAction::Zero:
        if (!step || refused_port_closed(state_) || !allowed(module->zero_allowed))
            return;
        set_panel_text(6, QStringLiteral("Preparing..."));
        toolbar_disable_function();
        run(*step);
        return;
    case ToolbarAction::Read:
        if (!step || refused_port_closed(state_))
            return;
        // Nothing is read against a reference taken without light: refused before its command.
        if (module->read_without_light && module->read_without_light(state_)) {
            warn_no_reference_light();
            return;
        }
        if (!allowed(module->read_allowed))
            return;
        set_panel_text(6, QStringLiteral("Preparing..."));
        if (module->reading_route)
            state_.reply_route = module->reading_route;
        run(*step);
        return;
    case ToolbarAction::Stop:
        link_->end_zero();
        if (step)
            run(*step);
        return;
    case ToolbarAction::Zoom:
        if (step)
            run(*step);
        else if (module->zoom_axes)
            pass_over([&] { show_zoom_dialog(); });
        return;
    default:
        if (step)
            run(*step);
        return;
    }
}

// Modeless; a second Zoom only brings the open dialog forward, with what it read on loading.
void frmMain::show_zoom_dialog()
{
    if (QWidget* zoom = forms_.ensure_loaded(QStringLiteral("dlgZoom"))) {
        zoom->show();
        zoom->raise();
        zoom->activateWindow();
    }
}

}  // namespace taviro
