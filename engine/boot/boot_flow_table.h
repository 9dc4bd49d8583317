// The boot-flow table: what each value of the BootFlow variable does before the timeout, and when nothing boots.
#pragma once

#include "engine/boot/boot_flow.h"

namespace engine {

// Normal when the variable is absent.
BootFlow StoredBootFlow();
void StoreBootFlow(BootFlow value);

enum class FlowVerdict { Proceed, SkipTimeout, StayInSetup };

FlowVerdict RunBootFlowCheck();

enum class FailurePolicy { Retry, GiveUp };

// Makes the last attempts that the row asks for.
FailurePolicy RunBootFailurePolicy();

}  // namespace engine
