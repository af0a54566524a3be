#pragma once
// The timescan folder's logging category, "taviro.timescan".

#include "platform/logging.h"

namespace taviro {

TAVIRO_LOGGING_CATEGORY(lcTimescan, "taviro.timescan")

}  // namespace taviro
