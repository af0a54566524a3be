#pragma once
// Answers every box with OK and counts them: a box during a benchmark is a failure.

#include "platform/prompts.h"

#include <optional>

namespace taviro {

class SilentPrompts : public Prompts {
public:
    int shown = 0;
    PromptAnswer message(const QString&, const QString&, PromptIcon, PromptButtons) override
    {
        ++shown;
        return PromptAnswer::Ok;
    }
    std::optional<QString> input_box(const QString&, const QString&, const QString&) override { return {}; }
};

}  // namespace taviro
