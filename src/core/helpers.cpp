// The scan-speed name and the restart question.

#include "helpers.h"

#include "platform/prompts.h"

namespace taviro {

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

bool ask_restart_from_one()
{
    return prompts().message(QStringLiteral("Data number >100, restart from 1 ?"), QStringLiteral("Warning"),
                             PromptIcon::None, PromptButtons::OkCancel) == PromptAnswer::Ok;
}

}  // namespace taviro
