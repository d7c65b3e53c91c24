// The component object model of the system, which the shell's objects need: initialised once on
// the user-interface thread before any window exists.
#pragma once

#include <cstdint>

namespace platform {

// The system's result code (HRESULT): zero or positive on success, negative on failure.
using ComResult = std::int32_t;
inline constexpr ComResult kComOk = 0;
inline constexpr ComResult kComFalse = 1;  // S_FALSE: already initialised on this thread
inline constexpr ComResult kComOutOfMemory = static_cast<ComResult>(0x8007000Eu);  // E_OUTOFMEMORY

// Initialises COM for the calling thread (single-threaded apartment). Returns the system's
// result; a negative result means the thread cannot use COM.
ComResult InitializeCom();

// For tests: from now on InitializeCom returns `result` without initialising anything; kComOk
// gives the system's own answer again.
void SetComInitializationResultForTesting(ComResult result);

}  // namespace platform
