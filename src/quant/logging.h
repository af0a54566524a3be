#pragma once
// The quant folder's logging category, "taviro.quant".

#include "platform/logging.h"

namespace taviro {

TAVIRO_LOGGING_CATEGORY(lcQuant, "taviro.quant")

}  // namespace taviro
