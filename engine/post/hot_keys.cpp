#include "engine/post/hot_keys.h"

#include <algorithm>

#include "engine/base/engine_state.h"
#include "engine/boot/boot_flow.h"
#include "engine/hooks/hooks.h"
#include "engine/post/boot_console.h"
#include "engine/post/post_screen.h"
#include "engine/strings/hii_strings.h"
#include "engine/text/post_messages.h"
#include "uefi/load_option.h"
#include "uefi/log.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/platform/key_code.h"
#include "uefi/protocol.h"

namespace engine {
namespace {

using efi::ScanCode;

constexpr KeyCombination kSetupKeys[] = {{ScanCode::Delete}, {ScanCode::F2}, {.character = u'.'}};
constexpr KeyCombination kBootMenuKey{ScanCode::F8};
constexpr efi::InputKey kTextScreenKey{ScanCode::None, efi::kCharTab};

constexpr VariableId kBootOptionSupport{u"BootOptionSupport", efi::kGlobalVariableGuid};
constexpr uint32_t kHotKeysSupported = 0x01;

// The first word of a Key#### has one bit for each of these modifiers, and the number of keys.
constexpr unsigned kFirstModifierBit = 8;
constexpr uint32_t kModifiers[] = {kEitherShift, kEitherControl,       kEitherAlt,
                                   kEitherLogo,  efi::kMenuKeyPressed, efi::kSysReqPressed};
constexpr unsigned kKeyCountShift = 30;

struct HotKeyOption {
  KeyCombination key;
  uint16_t bootOption = 0;
};

struct HotKeyState {
  std::vector<HotKeyOption> options;
  bool bootMenuMessageShown = false;
  efi::PostKeyStateProtocol protocol{};
  Installation installation;
};

HotKeyState& State() { return ModuleState<HotKeyState>(); }

// A hot key is void once its boot option has changed.
Result<HotKeyOption> ReadHotKeyOption(const VariableId& variable) {
  const Buffer stored = TRY(ReadVariable(variable));
  ByteReader in(stored);
  const uint32_t keyData = TRY(in.U32());
  const uint32_t optionCrc = TRY(in.U32());
  HotKeyOption hotKey;
  hotKey.bootOption = TRY(in.U16());

  for (size_t i = 0; i < std::size(kModifiers); ++i) {
    if (keyData >> (kFirstModifierBit + i) & 1) hotKey.key.shiftState |= kModifiers[i];
  }
  uint16_t scanCode = 0;
  for (uint32_t keys = keyData >> kKeyCountShift; keys > 0; --keys) {
    scanCode |= TRY(in.U16());
    hotKey.key.character |= TRY(in.U16());
  }
  hotKey.key.scanCode = ScanCode{scanCode};

  const Buffer option = TRY(ReadVariable(OptionVariable(kBootOptionPrefix, hotKey.bootOption).id()));
  if (Crc32(option) != optionCrc) return Status::CrcError;
  return hotKey;
}

// A record that only reports the modifiers is no key.
std::optional<efi::KeyData> ReadKey(efi::KeyCodeProtocol& keyboard) {
  efi::KeyRecord record{};
  if (Failed(keyboard.ReadKey(&keyboard, &record))) return std::nullopt;
  const bool empty = record.key.scanCode == ScanCode::None && record.key.unicodeChar == 0;
  if (empty && (record.toggleState & efi::kKeyStateExposed) != 0) return std::nullopt;
  return efi::KeyData{record.key, record.shiftState, record.toggleState};
}

const HotKeyOption* FindHotKeyOption(const efi::KeyData& key) {
  for (const HotKeyOption& option : State().options) {
    if (option.key.Matches(key)) return &option;
  }
  return nullptr;
}

void RequestBootMenu() {
  if (!std::exchange(State().bootMenuMessageShown, true)) {
    BootConsole().DisplayPostMessage(GetHiiString(Str::EnteringBootMenu).c_str());
  }
  Flow().value = BootFlow::BootMenu;
}

void DismissLogo() {
  Engine().graphicalPostActive = 0;
  ClearLogoScreen();
  RunHook(Hook::LogoDismissed);
  ShowTextPostScreen();
  Log("logo dismissed");
}

void ActOnKey(const efi::KeyData& key) {
  if (std::any_of(std::begin(kSetupKeys), std::end(kSetupKeys),
                  [&](auto& setupKey) { return setupKey.Matches(key); })) {
    Flow().enterSetupRequested = true;
  } else if (kBootMenuKey.Matches(key)) {
    RequestBootMenu();
  } else if (const HotKeyOption* option = FindHotKeyOption(key)) {
    Flow().value = BootFlow::HotKeyOption;
    Flow().hotKeyBootOption = option->bootOption;
  } else if (SameBytes(BytesOf(key.key), BytesOf(kTextScreenKey)) && Engine().graphicalPostActive) {
    DismissLogo();
  }
}

Status EFIAPI PollPostKeyState(efi::Boolean* enterSetup, uint32_t* bootFlow) {
  if (!enterSetup || !bootFlow) return Status::InvalidParameter;
  RunKeyPollHook();
  *enterSetup = Flow().enterSetupRequested;
  *bootFlow = static_cast<uint32_t>(Flow().value);
  return Flow().RequestPending() ? Status::Success : Status::NotReady;
}

void EFIAPI StopPollingForPlatform() { StopPostKeyPolling(); }

void EFIAPI FreezeDrivesForPlatform() { Security().FreezeDriveSecurity(); }

}  // namespace

void LoadHotKeyOptions() {
  uint32_t attributes = kVolatileRuntime;
  const uint32_t support = ReadVariableAs<uint32_t>(kBootOptionSupport, &attributes).ValueOr(0) | kHotKeysSupported;
  WriteVariable(kBootOptionSupport, attributes, BytesOf(support));
  SetHotKeyOptions(ListVariables());
}

void SetHotKeyOptions(std::span<const ListedVariable> variables) {
  State().options.clear();
  for (const ListedVariable& variable : variables) {
    if (!OptionNumber(variable, kKeyOptionPrefix)) continue;
    if (const auto hotKey = ReadHotKeyOption(variable.id())) State().options.push_back(*hotKey);
  }
}

void PollPostHotKeysHook() {
  auto* keyboard = ProtocolOn<efi::KeyCodeProtocol>(SystemTable().consoleInHandle);
  if (!keyboard || !SystemTable().conIn || Flow().RequestPending()) return;
  while (const auto key = ReadKey(*keyboard)) {
    // Of the keys typed since the last poll only the first counts.
    while (ReadKey(*keyboard)) continue;
    ActOnKey(*key);
  }
}

void InstallPostKeyStateProtocol() {
  State().protocol = {PollPostKeyState, StopPollingForPlatform, FreezeDrivesForPlatform};
  State().installation = Installation::Make(State().protocol).ValueOr({});
}

}  // namespace engine
