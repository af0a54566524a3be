#pragma once
// The registration of the fixed-span time scan (code 3); the fixed interval's is in
// timescan2_module.h.

namespace taviro {

struct FunctionModule;

const FunctionModule& timescan_module();

}  // namespace taviro
