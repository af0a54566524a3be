// The window registry.
#include "form_registry.h"

#include "logging.h"

#include <QMdiSubWindow>
#include <algorithm>

namespace taviro {

// Keeps windows by name, builds each on first use and destroys it on request. ensure_loaded runs
// the stored factory; unload destroys the widget but keeps the entry, so a later ensure_loaded
// builds a fresh window. Windows and extra close steps draw their numbers from one counter, which
// lets ordered() line both up for closing. A name must be registered before it can be loaded, and
// the two callbacks may stay unset, in which case their callers get nullptr or no effect.
FormRegistry::FormRegistry() = default;

FormRegistry::~FormRegistry()
{
    // Destroys the windows only; the callbacks of unload steps are not run here.
    unload_all();
}

// Returns copies of the names and callbacks, so the closing loops do not walk entries_ or steps_
// while windows are being destroyed.
std::vector<std::pair<QString, std::function<void()>>> FormRegistry::ordered() const
{
    struct Item {
        int rank;
        int registered;
        QString name;
        const UnloadStep* step;
    };
    std::vector<Item> items;
    for (const auto& [name, entry] : entries_)
        items.push_back({entry.place.rank, entry.registered, name, nullptr});
    for (const UnloadStep& step : steps_)
        items.push_back({step.place.rank, step.registered, step.name, &step});
    // Registration numbers are unique across windows and steps, so no two items tie and std::sort,
    // though not stable, gives one fixed order. Ranks 200, 100, 200 registered as 0, 1, 2 close in
    // the order 1, 0, 2.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.registered < b.registered;
    });
    std::vector<std::pair<QString, std::function<void()>>> out;
    for (const Item& item : items)
        out.emplace_back(item.name, item.step ? item.step->close : std::function<void()>());
    return out;
}

std::vector<QString> FormRegistry::unload_order() const
{
    std::vector<QString> names;
    for (const auto& [name, step] : ordered())
        names.push_back(name);
    return names;
}

void FormRegistry::register_window(const QString& name, Factory make, int16_t function_code, UnloadPlace place)
{
    // Checked before entries_[name], which would return the existing entry and let the lines below
    // replace its factory and place.
    if (find(name)) {
        qCCritical(lcMain).noquote() << "The window name" << name
                                     << "is registered twice; the first registration stays.";
        duplicates_.push_back(name);
        return;
    }
    Entry& entry = entries_[name];
    entry.make = std::move(make);
    entry.function_code = function_code;
    entry.place = place;
    entry.registered = registrations_++;
}

void FormRegistry::register_unload_step(const QString& name, UnloadPlace place, std::function<void()> close)
{
    steps_.push_back({name, place, registrations_++, std::move(close)});
}

bool FormRegistry::is_registered(const QString& name) const
{
    return find(name) != nullptr;
}

std::vector<QString> FormRegistry::registered_names() const
{
    std::vector<QString> names;
    for (const auto& [name, entry] : entries_)
        names.push_back(name);
    return names;
}

int16_t FormRegistry::function_code(const QString& name) const
{
    const Entry* entry = find(name);
    // The answer 0 covers both an unknown name and a window registered without a code.
    return entry ? entry->function_code : int16_t(0);
}

FormRegistry::Entry* FormRegistry::find(const QString& name)
{
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

const FormRegistry::Entry* FormRegistry::find(const QString& name) const
{
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

QWidget* FormRegistry::ensure_loaded(const QString& name)
{
    Entry* entry = find(name);
    if (!entry)
        return nullptr;
    if (!entry->widget) {
        // The QPointer clears itself when the widget is destroyed elsewhere, but result is a raw
        // pointer and would dangle, so it is reset before the factory runs.
        entry->result = nullptr;
        const Created created = entry->make();
        entry->widget = created.widget;
        entry->result = created.result;
        if (created.widget && created.widget->objectName().isEmpty())
            created.widget->setObjectName(name);
    }
    return entry->widget;
}

QWidget* FormRegistry::loaded(const QString& name) const
{
    const Entry* entry = find(name);
    return entry ? entry->widget.data() : nullptr;
}

void FormRegistry::unload(const QString& name)
{
    Entry* entry = find(name);
    if (!entry || !entry->widget)
        return;
    QWidget* widget = entry->widget;
    // Cleared before the delete, so a lookup made during destruction finds no window and a nested
    // unload of the same name returns at once.
    entry->widget = nullptr;
    entry->result = nullptr;
    // A window shown in the MDI area lives in a sub-window frame; destroying that takes both.
    QWidget* outer = widget;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(widget->parentWidget()))
        outer = frame;
    outer->hide();
    delete outer;
}

void FormRegistry::unload_in_order()
{
    for (const auto& [name, close] : ordered()) {
        if (close)
            close();
        else
            unload(name);
    }
}

void FormRegistry::unload_all()
{
    for (const auto& [name, close] : ordered())
        if (!close)
            unload(name);
}

ResultWindow* FormRegistry::result_window(int16_t function_code, bool load)
{
    // 0 is the default code of windows that are not result windows; without this test the loop
    // would match one of them.
    if (function_code == 0)
        return nullptr;
    for (auto& [name, entry] : entries_) {
        if (entry.function_code != function_code)
            continue;
        if (!entry.widget && load)
            ensure_loaded(name);
        // result is handed out only while the widget lives, since it is not cleared when the
        // widget is destroyed elsewhere.
        return entry.widget ? entry.result : nullptr;
    }
    return nullptr;
}

SystemSetupProcs* FormRegistry::system_setup()
{
    return system_setup_lookup_ ? system_setup_lookup_() : nullptr;
}

void FormRegistry::hide_wait_window()
{
    if (hide_wait_window_)
        hide_wait_window_();
}

void FormRegistry::set_system_setup_lookup(std::function<SystemSetupProcs*()> lookup)
{
    system_setup_lookup_ = std::move(lookup);
}

void FormRegistry::set_hide_wait_window(std::function<void()> hide)
{
    hide_wait_window_ = std::move(hide);
}

}  // namespace taviro
