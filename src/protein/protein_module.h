#pragma once
// The protein assays' registration: its windows, toolbar actions, readings and empty rule.

namespace taviro {

struct FunctionModule;

const FunctionModule& protein_module();

}  // namespace taviro
