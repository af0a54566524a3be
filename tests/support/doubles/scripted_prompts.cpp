// Scripted prompts for tests: answers from a queue, records every box, flags the unexpected.
#include "scripted_prompts.h"

namespace taviro {

namespace {

// The answer that does no harm: the box's cancel or "no" button, else Ok.
PromptAnswer safe_answer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::OkCancel: return PromptAnswer::Cancel;
    case PromptButtons::YesNo: return PromptAnswer::No;
    case PromptButtons::YesNoCancel: return PromptAnswer::Cancel;
    }
    // Reached for a value outside the enumerators; the switch has no default case.
    return PromptAnswer::Ok;
}

// An allowed box takes its first button.
PromptAnswer first_answer(PromptButtons buttons)
{
    return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel ? PromptAnswer::Yes
                                                                                     : PromptAnswer::Ok;
}

}  // namespace

// previous_ is the last member, so the queues already exist when this object becomes the active
// prompts.
ScriptedPrompts::ScriptedPrompts() : previous_(set_prompts(this)) {}

ScriptedPrompts::~ScriptedPrompts()
{
    // Instances that overlap must be destroyed in reverse order of creation, or an older set of
    // prompts is put back too early.
    set_prompts(previous_);
}

void ScriptedPrompts::expect(const QString& text_part, PromptAnswer answer)
{
    expected_.push_back({text_part, answer, false, std::nullopt});
}

void ScriptedPrompts::expect_input(const QString& prompt_part, std::optional<QString> answer)
{
    // The Ok here is a filler: input_box reads the input flag and the optional answer.
    expected_.push_back({prompt_part, PromptAnswer::Ok, true, std::move(answer)});
}

void ScriptedPrompts::allow(const QString& text_part)
{
    allowed_.append(text_part);
}

PromptAnswer ScriptedPrompts::message(const QString& text, const QString& title, PromptIcon icon,
                                      PromptButtons buttons)
{
    // Recorded before any answer is looked for, so shown() also holds the unexpected boxes.
    shown_.push_back({text, title, icon, buttons, false});
    if (while_shown) {
        const RecordedPrompt box = shown_.back();  // a box opened meanwhile may move the list
        while_shown(box);
    }
    // Searched after while_shown, which may itself queue answers or open boxes. The first entry
    // that matches is taken, not strictly the front one: with "A" and "B" queued, a box saying "B"
    // uses the second and leaves "A" waiting.
    for (auto it = expected_.begin(); it != expected_.end(); ++it) {
        if (!it->input && text.contains(it->part)) {
            // Copied out first, because erase destroys the entry.
            const PromptAnswer answer = it->answer;
            expected_.erase(it);
            return answer;
        }
    }
    // Expectations take precedence over allowed parts, and an allowed part is not used up, so it
    // answers any number of boxes.
    for (const QString& part : allowed_)
        if (text.contains(part))
            return first_answer(buttons);
    unexpected_.append(text);
    return safe_answer(buttons);
}

std::optional<QString> ScriptedPrompts::input_box(const QString& prompt, const QString& title,
                                                  const QString& default_text)
{
    shown_.push_back({prompt, title, PromptIcon::None, PromptButtons::OkCancel, true});
    if (while_shown) {
        const RecordedPrompt box = shown_.back();  // a box opened meanwhile may move the list
        while_shown(box);
    }
    for (auto it = expected_.begin(); it != expected_.end(); ++it) {
        if (it->input && prompt.contains(it->part)) {
            std::optional<QString> answer = it->input_answer;
            expected_.erase(it);
            return answer;
        }
    }
    // An allowed input box is answered as if the operator pressed OK on the text offered.
    for (const QString& part : allowed_)
        if (prompt.contains(part))
            return default_text;
    unexpected_.append(prompt);
    // An unexpected input box is cancelled, so the calling code goes on while the text waits in
    // unexpected().
    return std::nullopt;
}

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    for (const RecordedPrompt& p : shown_)
        out.append(p.text);
    return out;
}

QStringList ScriptedPrompts::unmet() const
{
    QStringList out;
    for (const Expectation& e : expected_)
        out.append((e.input ? QStringLiteral("input: ") : QStringLiteral("message: ")) + e.part);
    return out;
}

void ScriptedPrompts::clear()
{
    // Forgets the script and the record; while_shown stays set and these prompts stay installed.
    expected_.clear();
    allowed_.clear();
    shown_.clear();
    unexpected_.clear();
}

}  // namespace taviro
