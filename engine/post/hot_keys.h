// The keys of the power-on screen: setup, the boot menu, the text screen, and those that Key#### variables define.
#pragma once

#include "uefi/variable.h"

namespace engine {

// Tells the operating system that hot keys are supported, and reads them.
void LoadHotKeyOptions();

// Replaces the hot keys by the Key#### among these variables.
void SetHotKeyOptions(std::span<const ListedVariable> variables);

// Leaves its request in Flow(). Once there is one, it reads no more keys.
void PollPostHotKeysHook();

// Lets the boot manager poll the hot keys itself.
void InstallPostKeyStateProtocol();

}  // namespace engine
