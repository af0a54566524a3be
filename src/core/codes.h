/*
 * Names two separate int16_t numberings, one for the active function and one for where a reply
 * goes. The same function usually has a different number in each: spectrum is 2 as a function but
 * 5 as a route. Mixing them still compiles, so compare each value only with its own group.
 */
#pragma once
// Function codes (current_function) and reply-routing codes (reply_route).

#include <cstdint>

namespace taviro {

inline constexpr int16_t FUNC_PHOTOMETRY = 1;
inline constexpr int16_t FUNC_SPECTRUM = 2;
inline constexpr int16_t FUNC_TIMESCAN = 3;
inline constexpr int16_t FUNC_KINETIC = 4;
inline constexpr int16_t FUNC_QUANTITATIVE = 5;
inline constexpr int16_t FUNC_VERIFY = 6;
inline constexpr int16_t FUNC_IDLE = 8;
inline constexpr int16_t FUNC_SYSTEM_SETUP = 9;
inline constexpr int16_t FUNC_PROTEIN = 11;
inline constexpr int16_t FUNC_TIMESCAN2 = 13;
inline constexpr int16_t FUNC_STARTUP = 24;

inline constexpr int16_t ROUTE_MAIN = 1;
inline constexpr int16_t ROUTE_PHOTOMETRY = 2;
inline constexpr int16_t ROUTE_TIMESCAN = 3;
inline constexpr int16_t ROUTE_KINETIC = 4;
inline constexpr int16_t ROUTE_SPECTRUM = 5;
inline constexpr int16_t ROUTE_PROTEIN = 6;
inline constexpr int16_t ROUTE_QUANT = 7;
inline constexpr int16_t ROUTE_TIMESCAN2 = 8;
inline constexpr int16_t ROUTE_SYSTEM = 9;

}  // namespace taviro
