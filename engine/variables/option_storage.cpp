#include "engine/variables/option_storage.h"

#include <algorithm>

#include "engine/base/announce.h"
#include "engine/base/contains.h"
#include "engine/boot/boot_entries.h"
#include "engine/post/boot_console.h"
#include "engine/variables/legacy_order.h"
#include "engine/variables/variables.h"
#include "uefi/log.h"
#include "uefi/module_state.h"

namespace engine {
namespace {

using Order = std::vector<uint16_t>;

struct DeletedOption {
  size_t position;
  BootOptionRecord record;
};

struct PendingDeletions {
  std::vector<DeletedOption> boot;
  std::vector<DeletedOption> driver;
};

// The boot options or the driver options, with all that belongs to them.
struct OptionList {
  OptionTable& table;
  std::vector<DeletedOption>& deleted;
  std::u16string_view prefix;
  VariableIndex workingOrder;
  VariableId storedOrder;
};

OptionList BootList() {
  return {BootOptions(), ModuleState<PendingDeletions>().boot, kBootOptionPrefix, kBootOrderVariable, kBootOrder};
}

OptionList DriverList() {
  return {DriverOptions(), ModuleState<PendingDeletions>().driver, kDriverOptionPrefix, kDriverOrderVariable,
          kDriverOrder};
}

// The working order with one place for each option. A default order may come from a time when there were other
// options: those that are gone lose their place, and the new ones take the places that are left, as they are.
Order CompleteWorkingOrder(const OptionList& list) {
  const uint16_t marker = list.table.disabledMarker;
  Order order;
  for (const uint16_t number : WorkingWords(list.workingOrder)) {
    if (number == marker || (list.table.Find(number) && !Contains(order, number))) order.push_back(number);
  }
  const size_t count = list.table.options.size();
  for (const BootOptionRecord& option : list.table.options) {
    const bool keepsPlace = option.IsActive() || option.IsHidden();
    if (order.size() < count && keepsPlace && !Contains(order, option.number)) order.push_back(option.number);
  }
  order.resize(count, marker);
  return order;
}

// Only the attributes at the start of the variable change; the rest is the operating system's, byte for byte.
Status StoreActiveFlag(const OptionList& list, BootOptionRecord& option, bool active) {
  const uint32_t attributes = (option.attributes & ~LoadOption::kActive) | (active ? LoadOption::kActive : 0);
  const ListedVariable variable = OptionVariable(list.prefix, option.number);
  Result<Buffer> stored = ReadVariable(variable.id());
  if (stored && stored->size() >= sizeof attributes) {
    CopyBytes(stored->span(), BytesOf(attributes));
    TRY(SaveUefiVariable(variable.id(), kPersistentRuntime, *stored));
  }
  option.attributes = attributes;
  return Status::Success;
}

// The disabled options take the places of the markers, in table order.
Order WithoutMarkers(const OptionList& list, Order order) {
  for (const BootOptionRecord& option : list.table.options) {
    if (option.IsHidden() || Contains(order, option.number)) continue;
    const auto place = std::find(order.begin(), order.end(), list.table.disabledMarker);
    if (place != order.end()) *place = option.number;
  }
  return order;
}

Status DeletePendingOptions(const OptionList& list) {
  FirstFailure result;
  std::erase_if(list.deleted, [&](const DeletedOption& option) {
    const ListedVariable variable = OptionVariable(list.prefix, option.record.number);
    const Status status = SaveUefiVariable(variable.id(), kPersistentRuntime, {});
    result.Note(status);
    return Succeeded(status);
  });
  return result.status();
}

Status SaveOptions(const OptionList& list) {
  const Order working = CompleteWorkingOrder(list);
  FirstFailure result;
  for (BootOptionRecord& option : list.table.options) {
    result.Note(
        StoreActiveFlag(list, option, option.IsHidden() ? option.IsActive() : Contains(working, option.number)));
  }

  const Order order = WithoutMarkers(list, working);
  if (list.workingOrder == kBootOrderVariable && order != ReadVariableArray<uint16_t>(list.storedOrder)) {
    SignalGuidEvent(kBootOrderChangedEvent);
  }
  result.Note(SaveUefiVariable(list.storedOrder, kPersistentRuntime, ElementBytes(order)));
  result.Note(DeletePendingOptions(list));
  return result.status();
}

Status RemoveOption(const OptionList& list, uint16_t number) {
  std::vector<BootOptionRecord>& options = list.table.options;
  BootOptionRecord* option = list.table.Find(number);
  if (!option) return Status::NotFound;
  if (option->IsLegacy()) return Status::Unsupported;

  // A disabled option is in the order as one of the markers.
  Order order = CompleteWorkingOrder(list);
  const auto place =
      std::find(order.begin(), order.end(), Contains(order, number) ? number : list.table.disabledMarker);
  if (place != order.end()) order.erase(place);

  const auto position = static_cast<size_t>(option - options.data());
  list.deleted.push_back({position, std::move(*option)});
  options.erase(options.begin() + position);
  SortHiddenOptionsLast(list.table, order);
  Log("option deleted: {}", OptionVariable(list.prefix, number).name);
  return WorkingVariables().Assign(list.workingOrder, ElementBytes(order));
}

void RestoreDeletedOptions(const OptionList& list) {
  std::vector<BootOptionRecord>& options = list.table.options;
  for (; !list.deleted.empty(); list.deleted.pop_back()) {
    DeletedOption& option = list.deleted.back();
    if (list.table.Find(option.record.number)) continue;
    options.insert(options.begin() + std::min(option.position, options.size()), std::move(option.record));
  }
}

void ResetOptionEdits(const OptionList& list) {
  RestoreDeletedOptions(list);
  Order order = WorkingWords(list.workingOrder);
  for (uint16_t& number : order) {
    const BootOptionRecord* option = list.table.Find(number);
    if (option && !option->IsActive() && !option->IsHidden()) number = list.table.disabledMarker;
  }
  CopyBytes(WorkingVariables()[list.workingOrder], ElementBytes(order));
}

Status PublishCount(VariableIndex index, size_t count) { return SetVariableAs(index, static_cast<uint16_t>(count)); }

void ReportDeletion(const char16_t* message) {
  uint8_t answer = 0;
  BootConsole().ShowMessageBox(u"SUCCESS", message, efi::BoxType::Ok, &answer);
}

}  // namespace

Status DeleteBootOption(uint16_t number) {
  TRY(RemoveOption(BootList(), number));
  PublishCount(kBootOptionCountVariable, BootOptions().options.size());
  TRY(PublishCount(kBootNowCountVariable, CountBootEntries()));
  ReportDeletion(u"Boot Option Deleted Successfully");
  return Status::Success;
}

Status DeleteDriverOption(uint16_t number) {
  TRY(RemoveOption(DriverList(), number));
  TRY(PublishCount(kDriverOptionCountVariable, DriverOptions().options.size()));
  ReportDeletion(u"Driver Deleted Successfully");
  return Status::Success;
}

Status SaveOrderVariable(VariableIndex index) {
  if (index == kLegacyDevOrderVariable) return SaveLegacyDevOrder();
  const OptionList list = index == kBootOrderVariable ? BootList() : DriverList();

  // A driver may show its forms before the boot flow has read the options, and a fast boot reads only the first. The
  // order that is stored then knows more than the table does.
  const Order stored = ReadVariableArray<uint16_t>(list.storedOrder);
  const bool tableIsPartial = std::any_of(stored.begin(), stored.end(), [&](uint16_t number) {
    const auto isIt = [&](const DeletedOption& option) { return option.record.number == number; };
    return !list.table.Find(number) && std::none_of(list.deleted.begin(), list.deleted.end(), isIt);
  });
  if (tableIsPartial && WorkingWords(index) == stored) return Status::Success;
  return SaveOptions(list);
}

void ResetOrderEdits(VariableIndex index) {
  if (index == kBootOrderVariable) ResetOptionEdits(BootList());
  if (index == kDriverOrderVariable) ResetOptionEdits(DriverList());
  if (index == kLegacyDevOrderVariable) MarkDisabledLegacyDevices(WorkingVariables()[index]);
}

}  // namespace engine
