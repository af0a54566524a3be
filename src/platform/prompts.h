#pragma once
// Every message box, input box and file choice goes through Prompts, so tests can script them.

#include <QString>
#include <memory>
#include <optional>

namespace taviro {

enum class PromptIcon { None, Information, Exclamation, Critical, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

class Prompts {
public:
    virtual ~Prompts() = default;
    virtual PromptAnswer message(const QString& text, const QString& title,
                                 PromptIcon icon = PromptIcon::None,
                                 PromptButtons buttons = PromptButtons::Ok) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> input_box(const QString& prompt, const QString& title,
                                             const QString& default_text = {}) = 0;
};

// The process-wide prompts; a Qt implementation until a test installs its own.
Prompts& prompts();
// Installs p (not owned) and returns the previous one; nullptr restores the Qt implementation.
Prompts* set_prompts(Prompts* p);

}  // namespace taviro
