#pragma once
// The registration of the fixed-interval time scan (code 13).

namespace taviro {

struct FunctionModule;

const FunctionModule& timescan2_module();

}  // namespace taviro
