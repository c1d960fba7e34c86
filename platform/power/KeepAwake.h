#pragma once

#include <cstdint>

// Keeping the system awake, with the names and flags of the call the program was written for.
namespace Platform {

using EXECUTION_STATE = std::uint32_t;
inline constexpr EXECUTION_STATE ES_SYSTEM_REQUIRED = 0x00000001u;
inline constexpr EXECUTION_STATE ES_DISPLAY_REQUIRED = 0x00000002u;
inline constexpr EXECUTION_STATE ES_AWAYMODE_REQUIRED = 0x00000040u;
inline constexpr EXECUTION_STATE ES_CONTINUOUS = 0x80000000u;

// With ES_CONTINUOUS and a requirement, the system is kept from sleeping (and, for away mode or the
// display, from going idle) until a later call with ES_CONTINUOUS alone or the end of the process:
// the login manager on the system bus holds an inhibitor lock for the program meanwhile. With
// ES_CONTINUOUS alone the lock is given back. Calls without ES_CONTINUOUS ask for nothing lasting
// and change nothing.
//
// Best effort: a desktop without a login manager refuses, which is logged with its cause (Warning)
// and gives false; nothing else depends on it.
bool SetThreadExecutionState(EXECUTION_STATE flags);

} // namespace Platform
