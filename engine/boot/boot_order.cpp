#include "engine/boot/boot_order.h"

#include <algorithm>

#include "engine/base/announce.h"
#include "engine/boot/boot_flow_table.h"
#include "engine/boot/legacy_groups.h"
#include "engine/boot/start_option.h"
#include "engine/hooks/hooks.h"
#include "engine/post/boot_console.h"
#include "engine/post/console.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/variable_store.h"
#include "uefi/log.h"

namespace engine {
namespace {

constexpr Guid kAfterFirstAttemptEvent = "C48D651C-9D0E-4CE7-AD39-EDD1AB836B30"_guid;

bool IsFastBoot() { return Flow().value == BootFlow::FastBoot; }

bool IsActive(uint16_t number) {
  const BootOptionRecord* option = FindBootOptionByNumber(number);
  return option && option->IsActive();
}

// A legacy option needs a sound group whose first device is enabled.
bool IsBootable(uint16_t number) {
  if (!IsActive(number)) return false;
  const BootOptionRecord& option = *FindBootOptionByNumber(number);
  if (!option.IsLegacy()) return true;
  const Buffer groups = ReadVariableByIndex(kLegacyDevOrderVariable).ValueOr({});
  const Result<LegacyGroup> group = ReadLegacyGroup(groups, option.groupOffset);
  return group && !group->entries.empty() && LegacyGroup::IsEnabled(group->entries.front());
}

std::optional<uint16_t> ReadBootNext() {
  const Result<Buffer> next = ReadVariable(kBootNext);
  if (!next || next->size() != sizeof(uint16_t)) return std::nullopt;
  return *ByteReader(*next).U16();
}

// Ends when a key asks for setup, or the policy gives up.
void WaitForSomethingToBoot() {
  for (FailurePolicy policy = RunBootFailurePolicy(); policy == FailurePolicy::Retry;) {
    ReportNoBootOption();
    if (Flow().enterSetupRequested) return;
    policy = RunBootFailurePolicy();
    Flow().value = BootFlow::Normal;
  }
}

std::optional<Status> WalkBootOrder(std::span<const uint16_t> order, size_t activeCount) {
  bool attempted = false;
  do {
    for (size_t i = 0; i < activeCount; ++i) {
      if (!IsBootable(order[i])) continue;
      const Status status = StartBootOptionByNumber(order[i], order.subspan(i));
      if (std::exchange(attempted, true)) continue;
      SignalGuidEvent(kAfterFirstAttemptEvent);
      if (IsFastBoot()) return status;
    }
    if (RunBootFailurePolicy() == FailurePolicy::GiveUp) break;
    RunKeyPollHook();
  } while (!Flow().enterSetupRequested);
  return std::nullopt;
}

}  // namespace

std::optional<Status> AttemptBoot() {
  if (const auto next = ReadBootNext()) {
    // The variable stays for the full boot that follows.
    if (IsFastBoot()) return Status::Unsupported;
    DeleteVariable(kBootNext);
    StartBootOptionByNumber(*next);
  }

  // Inactive options stand last, so the first of them ends the walk.
  const std::vector<uint16_t> order = ReadVariableArray<uint16_t>(kBootOrder);
  const size_t activeCount = std::find_if_not(order.begin(), order.end(), IsActive) - order.begin();
  if (activeCount > 0) return WalkBootOrder(order, activeCount);
  WaitForSomethingToBoot();
  return std::nullopt;
}

void ReportNoBootOption() {
  BootConsole().SwitchToTextPostScreen();
  if (efi::SimpleTextOutput* out = SystemTable().conOut)
    out->OutputString(out, GetHiiString(Str::NoBootOption).c_str());
  Log("no boot option");

  WaitForKeyPress();
  RunKeyPollHook();
  // The poll leaves the key alone when a request is already pending, and it would end the next wait at once.
  DiscardKeys();
}

}  // namespace engine
