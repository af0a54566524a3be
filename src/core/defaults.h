#pragma once
// Every function's built-in parameters, written once at start.

namespace taviro {

struct SharedState;

// Gives every function's record its built-in parameters (the records' default member values);
// what a record held before is gone.
void set_default_parameters(SharedState& state);

}  // namespace taviro
