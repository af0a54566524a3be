// The program's functions: one registration line each. A new function is a new folder with its
// registration, and one line here.
#include "function_modules.h"

#include "core/function_module.h"
#include "kinetic/kinetic_module.h"
#include "main/verify_module.h"
#include "photometry/photometry_module.h"
#include "protein/protein_module.h"
#include "quant/quant_module.h"
#include "spectrum/spectrum_module.h"
#include "timescan/timescan_module.h"
#include "timescan/timescan2_module.h"

namespace taviro {

const FunctionModules& function_modules()
{
    static const FunctionModules modules = {
        &photometry_module(),
        &spectrum_module(),
        &timescan_module(),
        &kinetic_module(),
        &quant_module(),
        &verify_module(),
        &protein_module(),
        &timescan2_module(),
    };
    return modules;
}

}  // namespace taviro
