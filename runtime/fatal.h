// The end of the road: a diagnostic line with the call stack, then the processor stops.
#pragma once

#include <cstdint>
#include <string_view>

[[noreturn]] void Fatal(std::string_view reason);

// For a fault in other code, given its instruction and frame pointers.
[[noreturn]] void FatalAt(std::string_view reason, uintptr_t instruction, uintptr_t frame);
