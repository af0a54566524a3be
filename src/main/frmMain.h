#pragma once
// The main window frmMain: MDI area, menus, the 16-button toolbar, six status panels, the link
// to the instrument, function selection and the toolbar and File-menu dispatch.

#include "core/function_module.h"
#include "core/main_form.h"
#include "core/report_texts.h"
#include "form_registry.h"
#include "frmPortSet.h"
#include "storage/storage_host.h"
#include "toolbar_states.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;

namespace taviro {

class BatchStorage;
class InstrumentLink;
class SerialBackend;
struct SharedState;

class frmMain : public QMainWindow, public MainForm, public PortControl, public StorageHost {
    Q_OBJECT
public:
    // `backend` null: the serial control opens real devices. `modules` null: the program's
    // registrations (function_modules()); the Function menu is built from them.
    explicit frmMain(SharedState& state, std::unique_ptr<SerialBackend> backend = nullptr,
                     QWidget* parent = nullptr, const FunctionModules* modules = nullptr);
    ~frmMain() override;

    FormRegistry& forms() { return forms_; }
    InstrumentLink& link() { return *link_; }
    frmPortSet& port_dialog() { return *port_dialog_; }
    QMdiArea* mdi_area() const { return mdi_; }

    // A function is available when it is registered (state.modules) and its result window is.
    bool function_available(int16_t function_code) const;

    // MainForm
    void send_message(int16_t command) override;
    void send_lambda_zero() override;
    void zero_ended() override;
    void startup_ended(StartupEnd how) override;
    void toolbar_disable_function() override;
    void toolbar_enable_stop() override;
    void toolbar_enable_function() override;
    void toolbar_enable_end_of_run() override;
    void enable_menus() override;
    void disable_menus() override;
    void set_status_bar_enabled(bool enabled) override;
    void set_panel_text(int panel, const QString& text) override;
    QString panel_text(int panel) const override;
    void show_panel_text_now(int panel, const QString& text) override;
    QWidget* widget() override { return this; }

    // PortControl
    bool port_open() const override;
    void close_port() override;
    bool open_port(int port, QString* error_text) override;
    void start_link_timer() override;
    void remember_function() override;

    // Shows the port dialog modally (start routine, port menu, panel 5).
    void show_port_dialog();

    // Closes every function window and dialog, then offers Setup, Zero and Read.
    void unload_form() override;

    // Function menu: each function's entry runs select_function with its code (below).
    void mnuFuncSysSetup_Click();
    void mnuFuncSysVerify_Click();
    void mnuSetComPort_Click();
    void mnuHelpAbout_Click();
    void mnuFileExit_Click();

    // File menu: the batch storage's four commands, and the dispatch of export, print, preview.
    void mnuFileOpenP_Click();
    void mnuFileOpenD_Click();
    void mnuFileSaveP_Click();
    void mnuFileSaveD_Click();
    void mnuFileExport_Click();
    void mnuFilePrint_Click();
    void mnuFilePrintPreview_Click();
    BatchStorage& storage() { return *storage_; }

    // StorageHost: the function menu's procedure of a code.
    void select_function(int16_t function_code) override;
    // The report texts of a function's parameter dialog, as its batches store them.
    ReportTexts report_texts(int16_t function_code);

    // A toolbar button by its key ("Setup", "Scan add", ...); an unknown key does nothing.
    void tbToolBar_ButtonClick(const QString& key);
    void toolbar_action_run(ToolbarAction action);
    void sbStatusBar_PanelClick(int panel);

    // Test access to the widgets.
    QAction* toolbar_button(int position) const { return buttons_[position - 1]; }
    bool toolbar_button_enabled(int position) const;
    bool status_bar_enabled() const;
    QList<QAction*> menu_items() const;
    QAction* menu_action(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // A result window closed while its function's zero is pending ends the zero first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MDIForm_Load();
    void MDIForm_Unload(bool save_geometry = true);
    void apply_toolbar_row(const ToolbarStateRow& row);
    void show_result_window(int16_t function_code) override;
    void grow_result_window(QWidget* window, const QSize& wanted) override;
    // The frame of a result window sized for the window to be `wanted`, within the client area
    // (the main window grown first, within the screen); it moves left or up to stay whole.
    void size_frame(QMdiSubWindow* frame, QWidget* window, const QSize& wanted);
    // Grows the window until its client area holds `wanted`, as far as the screen's available
    // area allows; never shrinks it.
    void make_room_for(const QSize& wanted);
    void run_dialog(const QString& name) override;
    void show_zoom_dialog();
    void not_available();
    // The registration of the current function, and its result window for print, preview and
    // export (loaded when needed; nullptr: "The function is not available!").
    const FunctionModule* current_module() const;
    ResultWindow* report_window();
    void build_menus();
    void build_toolbar();
    void build_status_bar();
    void show_due_panel_texts();

    SharedState& state_;
    const FunctionModules* modules_;
    FormRegistry forms_;
    std::unique_ptr<InstrumentLink> link_;
    frmPortSet* port_dialog_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    std::array<QAction*, 16> buttons_{};
    std::array<QLabel*, 6> panels_{};
    struct PanelText {
        QString text;         // as last set
        QElapsedTimer set;    // since then
        QElapsedTimer shown;  // since the panel last took a text
    };
    std::array<PanelText, 6> panel_texts_{};
    QTimer* panel_clock_ = nullptr;  // runs while a panel holds back a text
    std::map<QString, QAction*> menu_actions_;
    std::unique_ptr<BatchStorage> storage_;
    // The function window's own toolbar state, as the last state set outside a start-up put it;
    // the start-up gives it back.
    ToolbarStateRow own_row_;
    // From "Port open" to the start-up's end: the function current when the port was opened.
    std::optional<int16_t> resume_function_;
    bool unloaded_ = false;
};

}  // namespace taviro
