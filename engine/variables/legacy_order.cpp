#include "engine/variables/legacy_order.h"

#include <algorithm>

#include "engine/base/announce.h"
#include "engine/base/contains.h"
#include "engine/boot/legacy_groups.h"
#include "engine/variables/option_storage.h"
#include "engine/variables/variables.h"

namespace engine {
namespace {

using BbsEntries = std::span<const efi::BbsTableEntry>;

void ReplaceGroup(MutableByteSpan order, const LegacyGroup& group) {
  CopyBytes(order.subspan(group.offset + LegacyGroup::kHeaderSize), ElementBytes(group.entries));
}

// The enabled devices always come first, with no marker between them.
void PutDevice(std::vector<uint16_t>& slots, size_t position, uint16_t device, uint16_t marker) {
  const auto slot = slots.begin() + position;
  const auto present = std::find(slots.begin(), slots.end(), device);
  if (*slot == device) return;

  if (device == marker) {
    std::rotate(slot, slot + 1, slots.end());
    slots.back() = marker;
  } else if (*slot != marker) {
    if (present != slots.end()) *present = *slot;
    *slot = device;
  } else if (present != slots.end()) {
    std::rotate(present, present + 1, std::find(present, slots.end(), marker));
  } else {
    *std::find(slots.begin(), slots.end(), marker) = device;
  }
}

Result<DevicePath> PathOfDevice(BbsEntries table, uint16_t entry) {
  const size_t index = LegacyGroup::IndexOf(entry);
  if (index >= table.size()) return Status::NotFound;
  return DevicePath::Of(table[index].handle);
}

// The markers do not say which devices they stand for: those are the option's devices that the group lacks.
LegacyGroup StoredFormOf(LegacyGroup group, const BootOptionRecord& option, ByteWriter& disabledPaths) {
  const BbsEntries table = BbsTable().ValueOr({});
  for (const BbsDeviceEntry& device : option.devices) {
    if (Contains(group.entries, device.bbsIndex)) continue;
    const auto slot = std::find(group.entries.begin(), group.entries.end(), BootOptions().disabledMarker);
    if (slot != group.entries.end()) *slot = LegacyGroup::kDisabled | device.bbsIndex;
    if (const Result<DevicePath> path = PathOfDevice(table, device.bbsIndex)) disabledPaths.Append(path->bytes());
  }
  return group;
}

bool IsUsbDevicePath(const DevicePath& path) {
  return path.Contains(efi::UsbNode::kKind) || path.Contains(efi::UsbClassNode::kKind) ||
         path.Contains(efi::kUsbWwidNode);
}

// USB drives and internal ones make two groups of the same type.
bool IsSameKindOfGroup(BbsEntries table, const LegacyGroup& a, const LegacyGroup& b) {
  const auto startsWithUsb = [&](const LegacyGroup& group) {
    return !group.entries.empty() && IsUsbDevicePath(PathOfDevice(table, group.entries.front()).ValueOr({}));
  };
  if (a.deviceType != b.deviceType) return false;
  return a.deviceType != static_cast<uint32_t>(efi::BbsDeviceType::HardDrive) || startsWithUsb(a) == startsWithUsb(b);
}

}  // namespace

Result<Bytes> EditLegacyDevOrder(size_t offset, uint16_t device) {
  const std::optional<uint16_t> number = CurrentBbsGroupOption();
  const BootOptionRecord* option = number ? FindBootOptionByNumber(*number) : nullptr;
  if (!option) return Status::NotFound;

  Bytes order = ToBytes(WorkingVariables()[kLegacyDevOrderVariable]);
  LegacyGroup group = TRY(ReadLegacyGroup(order, option->groupOffset));
  const size_t firstSlot = group.offset + LegacyGroup::kHeaderSize;
  if (offset < firstSlot || offset >= group.offset + group.size()) return Status::InvalidParameter;

  PutDevice(group.entries, (offset - firstSlot) / sizeof device, device, BootOptions().disabledMarker);
  ReplaceGroup(order, group);
  return order;
}

void MarkDisabledLegacyDevices(MutableByteSpan order) {
  for (size_t offset = 0; Result<LegacyGroup> group = ReadLegacyGroup(order, offset); offset += group->size()) {
    for (uint16_t& entry : group->entries) {
      if (!LegacyGroup::IsEnabled(entry)) entry = BootOptions().disabledMarker;
    }
    ReplaceGroup(order, *group);
  }
}

Status SaveLegacyDevOrder() {
  const ByteSpan edited = WorkingVariables()[kLegacyDevOrderVariable];
  const std::vector<uint16_t> bootOrder = ReadVariableArray<uint16_t>(kBootOrder);
  if (edited.empty() || bootOrder.empty()) return Status::Success;

  ByteWriter working, stored, disabledPaths;
  for (const uint16_t number : bootOrder) {
    BootOptionRecord* option = FindBootOptionByNumber(number);
    if (!option) break;
    if (!option->IsLegacy()) continue;
    const Result<LegacyGroup> group = ReadLegacyGroup(edited, option->groupOffset);
    if (!group) break;
    option->groupOffset = static_cast<uint16_t>(working.size());
    AppendLegacyGroup(working, *group);
    AppendLegacyGroup(stored, StoredFormOf(*group, *option, disabledPaths));
  }
  // Both keep the size of the entry, as a reader of the stored variable expects.
  working.PadTo(edited.size());
  stored.PadTo(edited.size());
  TRY(WorkingVariables().Assign(kLegacyDevOrderVariable, working.span()));

  uint32_t attributes = kPersistentRuntime;
  const Buffer previous = ReadVariable(kLegacyDevOrder, &attributes).ValueOr({});
  if (!SameBytes(previous, stored.span())) SignalGuidEvent(kBootOrderChangedEvent);

  FirstFailure result;
  result.Note(SaveUefiVariable(kLegacyDevOrder, attributes, stored.span()));
  result.Note(SaveUefiVariable(kDisabledDevs, kPersistentBootOnly, disabledPaths.span()));
  return result.status();
}

Result<Bytes> MapDefaultLegacyDevOrder(ByteSpan defaults) {
  const BbsEntries table = TRY(BbsTable());
  const Buffer current = TRY(ReadVariable(kLegacyDevOrder));
  if (defaults.empty() || defaults.size() != current.size()) return Status::NotFound;

  const std::vector<LegacyGroup> defaultGroups = TRY(ReadLegacyGroups(defaults));
  ByteWriter mapped;
  size_t groupsSize = 0;
  for (const LegacyGroup& group : TRY(ReadLegacyGroups(current))) {
    groupsSize += group.size();
    const auto counterpart = std::find_if(defaultGroups.begin(), defaultGroups.end(), [&](const LegacyGroup& other) {
      return IsSameKindOfGroup(table, group, other);
    });
    if (counterpart != defaultGroups.end()) AppendLegacyGroup(mapped, *counterpart);
  }
  return mapped.size() == groupsSize ? mapped.PadTo(current.size()).Take() : ToBytes(current);
}

}  // namespace engine
