#pragma once
// The main folder's logging category, "taviro.main".

#include "platform/logging.h"

namespace taviro {

TAVIRO_LOGGING_CATEGORY(lcMain, "taviro.main")

}  // namespace taviro
