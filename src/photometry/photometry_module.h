#pragma once
// The photometry function's registration.

namespace taviro {

struct FunctionModule;

const FunctionModule& photometry_module();

}  // namespace taviro
