#pragma once
// The one recording stand-in for the main window and the one window registry, for every folder's
// tests of code that talks upward through MainForm and Forms; and instrument reply bytes.

#include "core/forms.h"
#include "core/function_module.h"
#include "core/main_form.h"
#include "core/shared_state.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace taviro::test {

// Counts the events of one type the objects it watches receive.
struct EventCount : QObject {
    explicit EventCount(QEvent::Type t) : type(t) {}
    QEvent::Type type;
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == type;
        return false;
    }
};

// Runs the event loop until `done` holds or `ms` pass; returns whether it held.
inline bool spin_until(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > ms)
            loop.quit();
    });
    poll.start(5);
    if (!done())
        loop.exec();
    return done();
}

inline QByteArray msg(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(static_cast<char>(b));
    return out;
}

// A six-byte reply carrying a 24-bit value.
inline QByteArray reply24(int code, int32_t value)
{
    return msg({code, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, 0, 0});
}

class FakeMainForm : public MainForm {
public:
    explicit FakeMainForm(SharedState* state = nullptr) : state_(state) {}

    // Where send_message goes besides the record (e.g. an InstrumentLink).
    std::function<void(int16_t)> on_send_message;
    std::vector<int16_t> sent;
    QStringList calls;  // toolbar states and menu calls, in order
    bool menus_enabled = false;
    bool status_bar_enabled = false;
    std::array<QString, 7> panels{};                 // 1..6
    std::vector<std::pair<int, QString>> panel_log;  // every panel write

    void send_message(int16_t command) override
    {
        sent.push_back(command);
        if (on_send_message)
            on_send_message(command);
    }
    // The Lambda window's zero goes out as the go-to-and-zero command.
    std::function<void()> on_send_lambda_zero;
    void send_lambda_zero() override
    {
        sent.push_back(7);
        if (on_send_lambda_zero)
            on_send_lambda_zero();
    }
    void toolbar_disable_function() override { state("toolbar_disable_function", false, true); }
    void toolbar_enable_stop() override { state("toolbar_enable_stop", false, true); }
    void toolbar_enable_function() override { state("toolbar_enable_function", true, false); }
    // The current function's registered row, as the main window applies it; without the
    // registration to read, what the functions' rows share: menus and status bar on, not measuring.
    void toolbar_enable_end_of_run() override
    {
        const FunctionModule* module = state_ ? function_module(*state_, state_->current_function) : nullptr;
        if (!module || !module->end_of_run) {
            state("toolbar_enable_end_of_run", true, false);
            return;
        }
        calls << "toolbar_enable_end_of_run";
        menus_enabled = module->end_of_run->menus;
        if (module->end_of_run->status_bar)
            status_bar_enabled = *module->end_of_run->status_bar;
        state_->measuring = module->end_of_run->measuring;
    }
    void enable_menus() override
    {
        calls << "enable_menus";
        menus_enabled = true;
    }
    void disable_menus() override
    {
        calls << "disable_menus";
        menus_enabled = false;
    }
    void set_status_bar_enabled(bool enabled) override { status_bar_enabled = enabled; }
    void zero_ended() override { ++zero_ended_count; }
    int zero_ended_count = 0;
    void startup_ended(StartupEnd how) override { startup_ends.push_back(how); }
    std::vector<StartupEnd> startup_ends;
    void set_panel_text(int panel, const QString& text) override
    {
        if (panel >= 1 && panel <= 6)
            panels[panel] = text;
        panel_log.emplace_back(panel, text);
    }
    QString panel_text(int panel) const override
    {
        return panel >= 1 && panel <= 6 ? panels[panel] : QString();
    }
    QWidget* widget() override
    {
        if (!widget_)
            widget_ = std::make_unique<QWidget>();
        return widget_.get();
    }
    // The texts panel n was given, in order.
    QStringList panel_history(int panel) const
    {
        QStringList out;
        for (const auto& [p, text] : panel_log)
            if (p == panel)
                out << text;
        return out;
    }

private:
    void state(const char* name, bool enabled, bool measuring)
    {
        calls << name;
        menus_enabled = enabled;
        status_bar_enabled = enabled;
        if (state_)
            state_->measuring = measuring;
    }

    SharedState* state_;
    std::unique_ptr<QWidget> widget_;
};

// A result window that records what the dispatcher and the toolbar asked of it.
class FakeWindow : public ResultWindow {
public:
    QStringList calls;          // "read", "show_zero", "stop_now", "show_data", ...
    std::vector<double> data;   // show_data values in order
    std::vector<double> base;   // show_base_line values in order
    std::function<void()> on_show_zero;
    std::function<void(double)> on_show_data;

    void zero() override { calls << "zero"; }
    void read() override { calls << "read"; }
    void stop_now() override { calls << "stop_now"; }
    void show_zero() override
    {
        calls << "show_zero";
        if (on_show_zero)
            on_show_zero();
    }
    void show_data(double value) override
    {
        calls << "show_data";
        data.push_back(value);
        if (on_show_data)
            on_show_data(value);
    }
    void show_base_line(double value) override
    {
        calls << "show_base_line";
        base.push_back(value);
    }
    void scan_completed() override { calls << "scan_completed"; }
    QWidget* widget() override { return nullptr; }
};

class FakeSystemSetup : public SystemSetupProcs {
public:
    QStringList calls;
    std::vector<double> light_levels;
    void enable_function(bool enabled) override { calls << (enabled ? "enable_function true" : "enable_function false"); }
    void enable_ZeroSearch() override { calls << "enable_ZeroSearch"; }
    void check_light_level(double mean) override
    {
        calls << "check_light_level";
        light_levels.push_back(mean);
    }
    // Whether a request waits for the instrument; the replies of a request are taken only then.
    bool pending = true;
    bool request_pending() const override { return pending; }
    void instrument_silent() override { calls << "instrument_silent"; }
};

// The window registry: the windows a test hands it in `windows`, else recording FakeWindows it
// loads itself.
class FakeForms : public Forms {
public:
    std::map<int16_t, ResultWindow*> windows;

    // Makes the window of a function loaded (or returns it when it is).
    FakeWindow& load(int16_t function_code)
    {
        auto& w = windows_[function_code];
        if (!w)
            w = std::make_unique<FakeWindow>();
        return *w;
    }
    void unload(int16_t function_code) { windows_.erase(function_code); }
    FakeWindow* loaded(int16_t function_code)
    {
        auto it = windows_.find(function_code);
        return it == windows_.end() ? nullptr : it->second.get();
    }

    ResultWindow* result_window(int16_t function_code, bool load_it) override
    {
        if (const auto given = windows.find(function_code); given != windows.end())
            return given->second;
        if (load_it)
            return &load(function_code);
        return loaded(function_code);
    }
    SystemSetupProcs* system_setup() override { return setup_loaded ? &setup : nullptr; }
    void hide_wait_window() override
    {
        ++hide_wait_calls;
        if (on_hide_wait_window)
            on_hide_wait_window();
    }

    FakeSystemSetup setup;
    bool setup_loaded = false;
    int hide_wait_calls = 0;
    std::function<void()> on_hide_wait_window;  // e.g. forwards to InstrumentLink

private:
    std::map<int16_t, std::unique_ptr<FakeWindow>> windows_;
};

}  // namespace taviro::test
