#pragma once
// The program's list of function registrations.

namespace taviro {

class FunctionModules;

// Every function of the program, one registration each.
const FunctionModules& function_modules();

}  // namespace taviro
