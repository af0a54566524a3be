#pragma once
// The bandwidth verification's registration: its window, its Read and its toolbar state.

namespace taviro {

struct FunctionModule;

const FunctionModule& verify_module();

}  // namespace taviro
