#pragma once
// The protein folder's logging category, "taviro.protein".

#include "platform/logging.h"

namespace taviro {

TAVIRO_LOGGING_CATEGORY(lcProtein, "taviro.protein")

}  // namespace taviro
