#pragma once
// The registrations of both time scans: fixed span (code 3) and fixed interval (code 13). Their
// result windows are not built yet; the registrations carry what the toolbar and the link do.

namespace taviro {

struct FunctionModule;

const FunctionModule& timescan_module();
const FunctionModule& timescan2_module();

}  // namespace taviro
