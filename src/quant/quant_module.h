#pragma once
// The quantitation registration. Its result window is not built yet; the registration carries
// what the toolbar and the link do.

namespace taviro {

struct FunctionModule;

const FunctionModule& quant_module();

}  // namespace taviro
