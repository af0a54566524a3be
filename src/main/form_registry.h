#pragma once
// The window registry: windows other code touches before they are shown are created hidden on
// first use (ensure_loaded) and destroyed by unload. A window that is gone answers nullptr.

#include "core/forms.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace taviro {

class FormRegistry : public Forms {
public:
    // What a factory hands over: the new hidden window and, for a result window, its procedures.
    using Created = CreatedWindow;
    using Factory = WindowFactory;

    FormRegistry();
    ~FormRegistry() override;

    // Registers the window `name` (a function's "frm..." and "dlg...", "frmLambda", ...); a result
    // window also gives its function code. A name registered again is an error: it is logged and
    // listed in duplicate_names(), and the first registration stays.
    void register_window(const QString& name, Factory make, int16_t function_code = 0,
                         UnloadPlace place = {}) override;
    // A window the registry does not hold (the report preview) closed by `close` at `place`.
    void register_unload_step(const QString& name, UnloadPlace place, std::function<void()> close);
    bool is_registered(const QString& name) const;
    // The names registered more than once, in the order the second registrations came.
    const std::vector<QString>& duplicate_names() const { return duplicates_; }
    // Every registered name, in name order, and the function code a result window was registered with.
    std::vector<QString> registered_names() const;
    int16_t function_code(const QString& name) const;

    QWidget* ensure_loaded(const QString& name) override;  // nullptr when the name is not registered
    QWidget* loaded(const QString& name) const override;   // nullptr when not loaded
    void unload(const QString& name);
    // Closes every registered window and unload step in unload_order() (a function switch).
    void unload_in_order();
    // Unloads every loaded window in the order the main window closes them.
    void unload_all();

    // Forms
    ResultWindow* result_window(int16_t function_code, bool load) override;
    SystemSetupProcs* system_setup() override;
    void hide_wait_window() override;

    void set_system_setup_lookup(std::function<SystemSetupProcs*()> lookup);
    void set_hide_wait_window(std::function<void()> hide);

    // The close order: every registered window and unload step by place, equal places in the
    // order they were registered.
    std::vector<QString> unload_order() const;

private:
    struct Entry {
        Factory make;
        int16_t function_code = 0;
        QPointer<QWidget> widget;
        ResultWindow* result = nullptr;
        UnloadPlace place;
        int registered = 0;  // how many came before it
    };
    struct UnloadStep {
        QString name;
        UnloadPlace place;
        int registered = 0;
        std::function<void()> close;
    };
    // Names by place with what closes each (empty: unload the registered window).
    std::vector<std::pair<QString, std::function<void()>>> ordered() const;
    Entry* find(const QString& name);
    const Entry* find(const QString& name) const;

    std::map<QString, Entry> entries_;
    std::vector<UnloadStep> steps_;
    int registrations_ = 0;
    std::vector<QString> duplicates_;
    std::function<SystemSetupProcs*()> system_setup_lookup_;
    std::function<void()> hide_wait_window_;
};

}  // namespace taviro
