#pragma once
// Prompts for tests: records every box, answers from a script, and flags boxes nobody expected.

#include "platform/prompts.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace taviro {

struct RecordedPrompt {
    QString text;
    QString title;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    bool input = false;
};

class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts();            // installs itself
    ~ScriptedPrompts() override;  // restores the previous prompts

    // Queue the answer for the next box whose text contains `text_part` (empty: any box).
    void expect(const QString& text_part, PromptAnswer answer = PromptAnswer::Ok);
    // Queue the answer for the next input box (nullopt: cancel).
    void expect_input(const QString& prompt_part, std::optional<QString> answer);
    // Boxes of which text contains this part are answered Ok without an expectation.
    void allow(const QString& text_part);

    PromptAnswer message(const QString& text, const QString& title, PromptIcon icon,
                         PromptButtons buttons) override;
    std::optional<QString> input_box(const QString& prompt, const QString& title,
                                     const QString& default_text) override;

    // Runs while a box is up, before it is answered (e.g. lets simulated time pass).
    std::function<void(const RecordedPrompt&)> while_shown;

    const std::vector<RecordedPrompt>& shown() const { return shown_; }
    QStringList texts() const;
    // Boxes that came without expectation, and expectations never met.
    QStringList unexpected() const { return unexpected_; }
    QStringList unmet() const;
    void clear();

private:
    struct Expectation {
        QString part;
        PromptAnswer answer;
        bool input;
        std::optional<QString> input_answer;
    };
    std::deque<Expectation> expected_;
    QStringList allowed_;
    std::vector<RecordedPrompt> shown_;
    QStringList unexpected_;
    Prompts* previous_ = nullptr;
};

}  // namespace taviro
