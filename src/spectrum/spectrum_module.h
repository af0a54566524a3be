#pragma once
// The spectrum function's registration.

namespace taviro {

struct FunctionModule;

const FunctionModule& spectrum_module();

}  // namespace taviro
