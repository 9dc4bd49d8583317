#include "engine/boot/boot_options.h"

#include <algorithm>

#include "engine/base/contains.h"
#include "engine/boot/boot_devices.h"
#include "engine/boot/boot_entries.h"
#include "engine/boot/boot_flow_table.h"
#include "engine/boot/boot_now.h"
#include "engine/boot/legacy_groups.h"
#include "engine/boot/legacy_sync.h"
#include "engine/post/hot_keys.h"
#include "engine/variables/variables.h"
#include "uefi/log.h"

namespace engine {
namespace {

// The counts that the conditions of the boot and driver pages test.
constexpr VariableId kBootManager{u"BootManager", "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid};
constexpr VariableId kDriverManager{u"DriverManager", "C0B4FB05-15E5-4588-9FE9-B3D39C067715"_guid};

struct OptionTables {
  OptionTable boot;
  OptionTable driver;
  std::optional<uint16_t> currentBbsGroup;
};

OptionTable ReadOptions(std::span<const ListedVariable> variables, std::u16string_view prefix) {
  OptionTable table;
  for (const ListedVariable& variable : variables) {
    const auto number = OptionNumber(variable, prefix);
    if (!number || table.Find(*number)) continue;
    if (auto option = ReadLoadOption(variable.id())) {
      table.options.push_back({std::move(*option), *number, 0, {}});
    } else {
      Log("option skipped: {}: {}", variable.name, option.status());
    }
  }
  while (table.Find(table.disabledMarker)) --table.disabledMarker;
  return table;
}

void AppendDriveSize(BootOptionRecord& option) {
  const auto suffix = GetDriveSizeSuffix(option.path);
  if (!suffix) return;
  option.description.erase(option.description.find_last_not_of(u' ') + 1);
  option.description += *suffix;
}

// A fast boot needs nothing but the option that boots first.
std::vector<ListedVariable> FirstBootOptionOnly() {
  const std::vector<uint16_t> order = WorkingWords(kBootOrderVariable);
  if (order.empty()) return {};
  return {OptionVariable(kBootOptionPrefix, order.front())};
}

// The active options as the stored order has them, then the other active ones, then the inactive ones.
void RewriteOrder(OptionTable& table, const VariableId& variable) {
  std::vector<uint16_t> order;
  const auto add = [&](const BootOptionRecord* option, bool active) {
    if (option && option->IsActive() == active && !Contains(order, option->number)) order.push_back(option->number);
  };
  for (const uint16_t number : ReadVariableArray<uint16_t>(variable)) add(table.Find(number), true);
  for (const BootOptionRecord& option : table.options) add(&option, true);
  for (const BootOptionRecord& option : table.options) add(&option, false);
  SortHiddenOptionsLast(table, order);
  WriteVariable(variable, kPersistentRuntime, ElementBytes(order));
}

void PublishCount(const VariableId& variable, size_t count) {
  WriteVariable(variable, kVolatileBootOnly, BytesOf(static_cast<uint16_t>(count)));
}

void SyncBootOrder() {
  RewriteOrder(BootOptions(), kBootOrder);
  SyncLegacyDevOrder();
  RefreshWorkingVariable(kBootOrderVariable);
  RefreshWorkingVariable(kLegacyDevOrderVariable);
  PublishCount(kBootManager, BootOptions().options.size());
  PublishCount(kBootNowCount, CountBootEntries());
}

void SyncDriverOrder() {
  RewriteOrder(DriverOptions(), kDriverOrder);
  PublishCount(kDriverManager, DriverOptions().options.size());
  RefreshWorkingVariable(kDriverOrderVariable);
}

// The visible entries behind the position move up, and the marker takes the place that the last of them leaves.
void DisablePosition(OptionTable& table, std::span<uint16_t> order, size_t position) {
  size_t gap = position;
  for (size_t next = position + 1; next < order.size(); ++next) {
    if (table.IsHidden(order[next])) continue;
    order[gap] = order[next];
    gap = next;
  }
  order[gap] = table.disabledMarker;
}

// Whichever disabled position was edited, the option becomes the last of the enabled ones.
void EnableLast(std::span<uint16_t> order, uint16_t number, uint16_t marker) {
  const auto listed = std::find(order.begin(), order.end(), number);
  if (listed == order.end()) {
    *std::find(order.begin(), order.end(), marker) = number;
  } else {
    std::rotate(listed, listed + 1, std::find(listed, order.end(), marker));
  }
}

}  // namespace

bool IsLegacyPath(const DevicePath& path) { return !path.empty() && path.Nodes().front().kind == efi::BbsNode::kKind; }

bool BootOptionRecord::IsLegacy() const { return IsLegacyPath(path); }

BootOptionRecord* OptionTable::Find(uint16_t number) {
  for (BootOptionRecord& option : options) {
    if (option.number == number) return &option;
  }
  return nullptr;
}

bool OptionTable::IsHidden(uint16_t number) {
  const BootOptionRecord* option = Find(number);
  return option && option->IsHidden();
}

OptionTable& BootOptions() { return ModuleState<OptionTables>().boot; }
OptionTable& DriverOptions() { return ModuleState<OptionTables>().driver; }
std::optional<uint16_t>& CurrentBbsGroupOption() { return ModuleState<OptionTables>().currentBbsGroup; }

void BuildBootOptionTables() {
  const bool fastBoot = StoredBootFlow() == BootFlow::FastBoot;
  const std::vector<ListedVariable> variables = fastBoot ? FirstBootOptionOnly() : ListVariables();
  BootOptions() = ReadOptions(variables, kBootOptionPrefix);
  DriverOptions() = ReadOptions(variables, kDriverOptionPrefix);
  SetHotKeyOptions(variables);
  for (BootOptionRecord& option : BootOptions().options) AppendDriveSize(option);
  if (fastBoot) return;
  SyncBootOrder();
  SyncDriverOrder();
}

std::optional<std::u16string> GetBootOptionName(const BootOptionRecord& option) {
  return option.IsLegacy() ? GetBbsGroupName(option) : option.description;
}

void SortHiddenOptionsLast(OptionTable& table, std::span<uint16_t> order) {
  auto nextPlace = order.begin();
  for (uint16_t& number : order) {
    if (!table.IsHidden(number)) std::swap(*nextPlace++, number);
  }
}

std::vector<uint16_t> EditOptionOrder(OptionTable& table, std::vector<uint16_t> order, size_t position,
                                      uint16_t number) {
  if (position >= order.size() || order[position] == number) return order;
  const uint16_t former = order[position];
  if (number == table.disabledMarker) {
    DisablePosition(table, order, position);
  } else if (former == table.disabledMarker) {
    EnableLast(order, number, table.disabledMarker);
  } else {
    std::replace(order.begin(), order.end(), number, former);
    order[position] = number;
  }
  return order;
}

void SelectNthLegacyBootOption(size_t n) {
  for (const BootOptionRecord& option : BootOptions().options) {
    if (!option.IsLegacy() || option.IsHidden() || n-- != 0) continue;
    CurrentBbsGroupOption() = option.number;
    return;
  }
}

}  // namespace engine
