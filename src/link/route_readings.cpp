// The shared reading rules of the functions' routes.
#include "link/route_readings.h"

#include "core/format.h"
#include "core/forms.h"
#include "core/shared_state.h"
#include "link/protocol.h"

namespace taviro {

// The count is not restarted here, so unless something else restarts it, the readings after the
// tenth pass too, each with the mean of the latest ten.
void MeanReadings::on_reading(ReadingLink& link, int32_t) const
{
    if (!link.state().link_ready || link.readings_counted() < 10)
        return;
    if (ResultWindow* w = link.window(function_code_))
        w->show_data(link.mean());
}

void ZeroThenMeanReadings::on_reading(ReadingLink& link, int32_t) const
{
    if (!link.state().link_ready)
        return;
    if (!zero_done_(link.state())) {
        if (ResultWindow* w = link.window(function_code_))
            w->show_zero();
        // Restarted even when no window is loaded, so the ten readings behind the first mean all
        // come after the zero.
        link.restart_readings();
    } else if (link.readings_counted() >= 10) {
        if (ResultWindow* w = link.window(function_code_))
            w->show_data(link.mean());
    }
}

void TimedReadings::on_reading(ReadingLink& link, int32_t value) const
{
    if (!link.state().link_ready)
        return;
    // The record is read anew for each reading; `tick_count` points into it and must not be null.
    const TimedRun r = run(link.state());
    ++*r.tick_count;
    if (!r.zero_done) {
        if (ResultWindow* w = link.window(function_code_))
            w->show_zero();
        link.restart_readings();
        return;
    }
    const double t = *r.tick_count * READING_PERIOD_S;
    if (t < r.start) {
        waiting(link, r, t);
        return;
    }
    link.panel(6, reading_text());
    // With start 5, spacing 2 and point_index 3 the point is due at 11 s, first met at tick 218
    // (11.016 s). The index is not advanced here: until it moves on, every later reading counts as
    // due.
    if (r.spacing * r.point_index + r.start <= t) {
        if (ResultWindow* w = link.window(function_code_))
            w->show_data(value);
    }
    after_reading(link, t);
}

void TimedReadings::waiting(ReadingLink& link, const TimedRun& r, double t) const
{
    // At tick 100 with start 10, t is 5.053 and the panel shows "- 4.9sec".
    link.panel(1, "- " + format_number(r.start - t, "###0.0sec"));
}

}  // namespace taviro
