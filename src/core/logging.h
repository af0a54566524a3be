#pragma once
// The core folder's logging category, "taviro.core".

#include "platform/logging.h"

namespace taviro {

TAVIRO_LOGGING_CATEGORY(lcCore, "taviro.core")

}  // namespace taviro
