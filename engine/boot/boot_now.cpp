#include "engine/boot/boot_now.h"

#include "engine/boot/boot_flow.h"
#include "engine/boot/setup_seams.h"
#include "engine/boot/start_option.h"
#include "engine/text/text_screen.h"
#include "engine/variables/default_sets.h"
#include "engine/variables/variables.h"

namespace engine {
namespace {

constexpr uint16_t kAssumedEntryCount = 2;

}  // namespace

Status BuildBootNowList() {
  Forms().SignalSetupEnter();
  WriteVariable(kBootNowCount, kVolatileBootOnly, BytesOf(CountBootEntries()));
  TRY(LoadWorkingVariables(&StdDefaultVariables()));
  SetTextScreenSize(kFullTextScreen);
  BootNow().count = ReadVariableAs<uint16_t>(kBootNowCount).ValueOr(kAssumedEntryCount);
  return Status::Success;
}

void BootFromBootNowSelection() {
  if (Flow().enterSetupRequested) return;
  const auto [count, selected] = BootNow();
  BootEntryByIndex(selected, EntryOrder::BootOrder);
  for (uint16_t index = 0; index < count; ++index) {
    if (index != selected && !IsBootEntryDisabled(index, EntryOrder::BootOrder)) {
      BootEntryByIndex(index, EntryOrder::BootOrder);
    }
  }
}

}  // namespace engine
