// The engine's own hook handlers that belong to no larger module.
#pragma once

#include "engine/hooks/hooks.h"

namespace engine {

KeyAction MapKeyToActionDefault(const efi::KeyData& key);
KeyAction MapMouseEventToActionDefault(uint32_t eventKind);
ColorScheme GetColorSchemeDefault();

// Offers the operating system a reboot into setup, and takes up such a request.
void InitOsIndicationsHook();

// Moves the board's top-level forms under the root page, and keeps those that get no tab off the list.
void ApplyPageFlagOverridesHook();

void DeleteLastBootVariable();
void RecordBbsPopupAndBoot();

}  // namespace engine
