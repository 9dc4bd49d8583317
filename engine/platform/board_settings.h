// Hook handlers that keep the board's settings consistent with each other and with the hardware.
#pragma once

#include "uefi/bytes.h"

namespace engine {

// At setup entry. From then on each save first settles what the automatic legacy mode comes to.
void RegisterSaveAdjustmentHandler();

void IncrementSaveCounterHandler();

// Loading defaults overwrites the TPM's state in the settings; this reads it again.
void PublishTpmStateHandler();

// At setup entry, on a processor of that family in a desktop package: keeps the processor settings as they are then.
void CaptureCpuFamilyVariable800F00Handler();
void CaptureCpuFamilyVariable810F00Handler();
ByteSpan CapturedProcessorSettings();

}  // namespace engine
