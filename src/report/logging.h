#pragma once
// The report folder's logging category, "taviro.report".

#include "platform/logging.h"

namespace taviro {

TAVIRO_LOGGING_CATEGORY(lcReport, "taviro.report")

}  // namespace taviro
