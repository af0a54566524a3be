#pragma once
// The storage folder's logging category, "taviro.storage".

#include "platform/logging.h"

namespace taviro {

TAVIRO_LOGGING_CATEGORY(lcStorage, "taviro.storage")

}  // namespace taviro
