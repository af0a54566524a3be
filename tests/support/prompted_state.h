#pragma once
// The start of a function's fixture: scripted prompts that fail the test on a surprise box or on
// one left unshown, and a fresh shared state whose current function is `code`.

#include "core/shared_state.h"
#include "doubles/scripted_prompts.h"
#include "test_env.h"

#include <gtest/gtest.h>

namespace taviro::test {

class PromptedState : public ::testing::Test {
protected:
    explicit PromptedState(int16_t code) { state.current_function = code; }
    void TearDown() override { expect_prompts_settled(prompts); }

    ScriptedPrompts prompts;
    SharedState state;
};

}  // namespace taviro::test
