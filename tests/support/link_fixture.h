#pragma once
// A link on the in-memory line with a fresh shared state and recording fakes; what the program
// writes is kept as log lines ("06 01 f4"). The functions' registrations the test gives in
// `modules` (none by default) take the readings of their routes.

#include "fakes.h"

#include "core/codes.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "instrument-sim/memory_line.h"
#include "link/instrument_link.h"
#include "link/protocol.h"
#include "platform/database.h"
#include "doubles/scripted_prompts.h"
#include "platform/serial_control.h"
#include "test_env.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace taviro::test {

inline QString hex_line(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

class LinkFixture : public ::testing::Test {
protected:
    LinkFixture() : main_form(&state)
    {
        db_path = fresh_folder("link") + "/Taviro_Dorvik.db";
        EXPECT_TRUE(Database::open(db_path)) << qPrintable(Database::error());
        state.com_port = 1;
        state.main_form = &main_form;
        state.forms = &forms;
        state.modules = &modules;
        state.link_ready = true;
        state.default_wavelength = 500;
        set_target_wavelength(state, 500);
        state.software_name = "Taviro UV-Vis";
        state.lambda_window_factor = 1.0f;
        line = std::make_unique<MemoryLine>();
        line->on_from_program = [this](const QByteArray& b) { written << hex_line(b); };
        link = std::make_unique<InstrumentLink>(state, line->make_program_end());
        main_form.on_send_message = [this](int16_t c) { link->send_message(c); };
        main_form.on_send_lambda_zero = [this] { link->send_lambda_zero(); };
        forms.on_hide_wait_window = [this] { link->hide_wait_window(); };
        // Waits end at once unless a test drives them.
        link->set_wait_runner([this](const WaitSpec&) {
            ++waits;
            return true;
        });
        link->set_event_pump([] {});
    }

    ~LinkFixture() override
    {
        link.reset();
        Database::close();
    }

    void TearDown() override
    {
        expect_prompts_settled(prompts);
    }

    void open() { ASSERT_TRUE(link->open_port(1, nullptr)); }
    // The link open with these registrations, no function current and replies to the main window.
    void open_idle(FunctionModules with)
    {
        modules = std::move(with);
        open();
        state.current_function = FUNC_IDLE;
        state.reply_route = ROUTE_MAIN;
    }
    // The instrument sends bytes and then nothing for a while; the receive events run at once.
    void deliver(const QByteArray& bytes)
    {
        line->to_program(bytes);
        link->serial().deliver_pending();
        link->serial().line_quiet();
    }
    // `n` reading replies of `value`, each handled at once.
    void readings(int n, int32_t value)
    {
        for (int i = 0; i < n; ++i)
            link->recv_message(reply24(REPLY_READING, value));
    }

    ScriptedPrompts prompts;
    QString db_path;
    FunctionModules modules;
    SharedState state;
    FakeMainForm main_form;
    FakeForms forms;
    std::unique_ptr<MemoryLine> line;
    std::unique_ptr<InstrumentLink> link;
    QStringList written;
    int waits = 0;
};

}  // namespace taviro::test
