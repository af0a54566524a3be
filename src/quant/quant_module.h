#pragma once
// The quantitation registration: its windows, toolbar actions, readings and empty rule.

namespace taviro {

struct FunctionModule;

const FunctionModule& quant_module();

}  // namespace taviro
