#pragma once
// The protein assays' registration. Its result window is not built yet; the registration
// carries what the toolbar and the link do.

namespace taviro {

struct FunctionModule;

const FunctionModule& protein_module();

}  // namespace taviro
