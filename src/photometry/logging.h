#pragma once
// The photometry folder's logging category, "taviro.photometry".

#include "platform/logging.h"

namespace taviro {

TAVIRO_LOGGING_CATEGORY(lcPhotometry, "taviro.photometry")

}  // namespace taviro
