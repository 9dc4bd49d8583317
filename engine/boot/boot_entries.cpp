#include "engine/boot/boot_entries.h"

#include <algorithm>

#include "engine/base/contains.h"
#include "engine/boot/legacy_groups.h"
#include "engine/variables/variables.h"

namespace engine {
namespace {

size_t EntryCount(const BootOptionRecord& option) { return option.IsLegacy() ? option.devices.size() : 1; }

// The markers of the working order stand for the options that it leaves out, in table order.
std::vector<BootOptionRecord*> OptionsInWorkingOrder() {
  OptionTable& table = BootOptions();
  const std::vector<uint16_t> order = WorkingWords(kBootOrderVariable);
  auto unlisted = table.options.begin();

  std::vector<BootOptionRecord*> options;
  for (const uint16_t number : order) {
    BootOptionRecord* option = table.Find(number);
    if (number == table.disabledMarker) {
      while (unlisted != table.options.end() && Contains(order, unlisted->number)) ++unlisted;
      if (unlisted != table.options.end()) option = &*unlisted++;
    }
    if (!option) break;
    options.push_back(option);
  }
  return options;
}

std::vector<BootOptionRecord*> OptionsIn(EntryOrder order) {
  if (order == EntryOrder::BootOrder) return OptionsInWorkingOrder();
  std::vector<BootOptionRecord*> options;
  for (BootOptionRecord& option : BootOptions().options) options.push_back(&option);
  return options;
}

bool IsLegacyDeviceDisabled(const BootEntry& entry, DisabledBy rule) {
  const auto group = ReadLegacyGroup(WorkingVariables()[kLegacyDevOrderVariable], entry.option->groupOffset);
  if (!group) return false;
  if (rule == DisabledBy::WorkingOrder) return !Contains(group->entries, entry.option->devices[entry.device].bbsIndex);
  return entry.device < group->entries.size() && group->entries[entry.device] == BootOptions().disabledMarker;
}

}  // namespace

std::optional<BootEntry> FindBootEntry(size_t index, EntryOrder order) {
  for (BootOptionRecord* option : OptionsIn(order)) {
    if (index < EntryCount(*option)) return BootEntry{option, index};
    index -= EntryCount(*option);
  }
  return std::nullopt;
}

uint16_t CountBootEntries() {
  size_t count = 0;
  for (const BootOptionRecord& option : BootOptions().options) count += EntryCount(option);
  return static_cast<uint16_t>(count);
}

std::optional<std::u16string> GetBootEntryName(size_t index, EntryOrder order) {
  const auto entry = FindBootEntry(index, order);
  if (!entry || entry->option->IsHidden()) return std::nullopt;
  return entry->option->IsLegacy() ? entry->option->devices[entry->device].name : entry->option->description;
}

bool IsBootEntryDisabled(size_t index, EntryOrder order, DisabledBy rule) {
  const auto entry = FindBootEntry(index, order);
  if (!entry) return false;
  const BootOptionRecord& option = *entry->option;
  const bool enabled =
      rule == DisabledBy::Attribute ? option.IsActive() : Contains(WorkingWords(kBootOrderVariable), option.number);
  return !enabled || (option.IsLegacy() && IsLegacyDeviceDisabled(*entry, rule));
}

}  // namespace engine
