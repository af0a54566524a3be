#pragma once
// The spectrum folder's logging category, "taviro.spectrum".

#include "platform/logging.h"

namespace taviro {

TAVIRO_LOGGING_CATEGORY(lcSpectrum, "taviro.spectrum")

}  // namespace taviro
