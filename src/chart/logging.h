#pragma once
// The chart folder's logging category, "taviro.chart".

#include "platform/logging.h"

namespace taviro {

TAVIRO_LOGGING_CATEGORY(lcChart, "taviro.chart")

}  // namespace taviro
