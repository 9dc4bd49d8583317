// The fixed points at which board code joins the engine. The handlers of each hook are listed in the HookTable
// (hook_table.h); a hook that the table does not list runs its default.
#pragma once

#include <span>

#include "engine/hooks/key_action.h"

namespace engine {

class VariableSet;
struct MessagePopupDescriptor;

// The hooks that take no arguments and give no result. The others have a function of their own, below.
enum class Hook : uint32_t {
  PostLogo = 0xFFFF0001,            // The graphical power-on screen has come up.
  SetupPassword = 0xFFFF0003,       // Setup or the boot menu is entered, once per boot.
  BeforeBootAttempts = 0xFFFF0004,  // The boot order is about to be walked.
  DriverEntry = 0xFFFF0005,         // The engine's tables are loaded; its protocols are not installed yet.
  BootFlowStart = 0xFFFF0006,       // The boot manager has handed over.
  KeyPoll = 0xFFFF0008,             // Time to look for a power-on hot key.
  BeforeLegacyBoot = 0xFFFF0009,
  AfterLegacyBoot = 0xFFFF000A,
  BeforeUefiBoot = 0xFFFF000B,  // The image is loaded and about to start.
  AfterUefiBoot = 0xFFFF000C,   // The image has returned.
  SettingsSaved = 0xFFFF000D,
  DefaultsLoaded = 0xFFFF000E,  // A default set went into the working copy.
  TimeoutLoop = 0xFFFF000F,     // Each pass of the wait for the boot timeout.
  KeyRefused = 0xFFFF0016,      // A text field or a password prompt has no use for a key.
  UserDefaultsRestored = 0xFFFF0017,
  DefaultSetsBuilt = 0xFFFF0018,
  ChangesDiscarded = 0xFFFF0019,
  VariableChanged = 0xFFFF001A,
  BootMenuChoice = 0xFFFF001C,    // The boot-device popup has closed.
  BeforeSetupReset = 0xFFFF001E,  // Setup ends with a reset.
  BeforeBootEntry = 0xFFFF0020,   // An entry of a boot menu is about to boot.
  PostScreenReady = 0xFFFF0021,
  FormsParsed = 0xFFFF0022,  // At setup entry, before the pages are built from the tables.
  TextPostScreen = 0xFFFF0023,
  LogoDismissed = 0xFFFF0025,  // Tab left the logo.
  SetupStarted = 0xFFFF0026,
};

using HookHandler = void (*)();

void RunHook(Hook hook, HookHandler fallback = nullptr);

// Looks for a power-on hot key, once.
void RunKeyPollHook();

// Whether any handler put a prompt over the power-on screen.
bool RunPostPasswordHook();

KeyAction MapKeyToAction(const efi::KeyData& key);
KeyAction MapMouseEventToAction(uint32_t eventKind);

// Turns a password field, in place, into its stored form.
void RunPasswordEncodeHook(std::span<char16_t> field);

// Loads a default set into the working copy, after asking the question if there is one.
Status RunLoadDefaultsHook(const VariableSet& defaults, const MessagePopupDescriptor* question = nullptr);

// The colours of the text screen: a foreground in the low nibble, or a background in the high one.
struct ColorScheme {
  uint8_t background;
  uint8_t foreground;
  uint8_t secondaryBackground;
  uint8_t secondaryForeground;
  uint8_t selectedBackground;
  uint8_t selectedForeground;
  uint8_t unselectedBackground;
  uint8_t unselectedForeground;
  uint8_t labelBackground;
  uint8_t labelForeground;
  uint8_t unselectedLabelForeground;
  uint8_t editBackground;
  uint8_t editForeground;
  uint8_t popupForeground;
  uint8_t popupBackground;
};

ColorScheme GetColorScheme();

}  // namespace engine
