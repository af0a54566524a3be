#pragma once
// The kinetic folder's logging category, "taviro.kinetic".

#include "platform/logging.h"

namespace taviro {

TAVIRO_LOGGING_CATEGORY(lcKinetic, "taviro.kinetic")

}  // namespace taviro
