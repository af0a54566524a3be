#pragma once
// The kinetics registration. Its result window is not built yet; the registration carries what
// the toolbar and the link do.

namespace taviro {

struct FunctionModule;

const FunctionModule& kinetic_module();

}  // namespace taviro
