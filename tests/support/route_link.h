#pragma once
// A function's registered reading handling run as the reply dispatcher runs it, one reply at a
// time, with a recording result window and the panel texts kept.

#include "fakes.h"

#include "core/function_module.h"
#include "link/route_readings.h"

#include <QString>
#include <vector>

namespace taviro::test {

class RouteLink : public ReadingLink {
public:
    // `module`'s readings on a ready link; `window_.on_show_data` stores the point as the
    // function's window does.
    RouteLink(SharedState& state, const FunctionModule& module) : state_(state), readings_(*module.readings) {}

    SharedState& state() override { return state_; }
    int32_t readings_counted() const override { return 1; }
    void restart_readings() override { ++restarts; }
    int32_t mean() const override { return 0; }
    ResultWindow* window(int16_t) override { return &window_; }
    void panel(int index, const QString& text) override
    {
        if (index == 1) {
            panel1.push_back(text);
            reply_panel1 = text;
        } else if (index == 6) {
            panel6 = text;
            reply_panel6 = text;
        }
    }

    // One reply on the route; reply_panel1/6 keep only what this reply showed.
    void reply(int32_t value = 0)
    {
        reply_panel1.clear();
        reply_panel6.clear();
        readings_.on_reading(*this, value);
    }

    std::vector<QString> panel1;  // every panel 1 text, in order
    QString panel6;               // the last panel 6 text
    QString reply_panel1;
    QString reply_panel6;
    int restarts = 0;
    FakeWindow window_;

private:
    SharedState& state_;
    const RouteReadings& readings_;
};

}  // namespace taviro::test
