// The scan-speed name, the kinetics trace and the restart question.

#include "helpers.h"

#include "shared_state.h"
#include "platform/prompts.h"

namespace taviro {

// Gives small shared services that keep no state of their own: a speed code's name, the emptying
// of the kinetics arrays and a yes-or-no question.
QString speed_name(int16_t code)
{
    switch (code) {
    case 0:
        return QStringLiteral("High");
    case 1:
        return QStringLiteral("Normal");
    case 2:
        return QStringLiteral("Low");
    default:
        return {};
    }
}

// Only the two arrays are reset; trace_points keeps its value, so measured_points() still reports
// the earlier count.
void clear_kinetic_data(SharedState& state)
{
    state.kinetic_state.org_data.fill(0);
    state.kinetic_state.fit_data.fill(0);
}

bool ask_restart_from_one()
{
    // Any answer other than Ok counts as a refusal.
    return prompts().message(QStringLiteral("Data number >100, restart from 1 ?"), QStringLiteral("Warning"),
                             PromptIcon::None, PromptButtons::OkCancel) == PromptAnswer::Ok;
}

}  // namespace taviro
