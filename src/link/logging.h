#pragma once
// The link folder's logging category, "taviro.link".
// Serial traffic, both ways, is logged at debug level.

#include "platform/logging.h"

namespace taviro {

TAVIRO_LOGGING_CATEGORY(lcLink, "taviro.link")

}  // namespace taviro
