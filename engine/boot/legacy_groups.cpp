#include "engine/boot/legacy_groups.h"

#include <algorithm>

#include "engine/base/announce.h"
#include "engine/base/contains.h"
#include "engine/variables/option_storage.h"
#include "engine/variables/variables.h"
#include "uefi/protocol.h"

namespace engine {
namespace {

constexpr std::u16string_view kAllDisabledName = u"Disabled in BBS Order";

using BbsEntries = std::span<efi::BbsTableEntry>;

Result<LegacyGroup> WorkingGroupOf(const BootOptionRecord& option) {
  const Buffer order = TRY(ReadWorkingOrStoredVariable(kLegacyDevOrderVariable));
  return ReadLegacyGroup(order, option.groupOffset);
}

std::vector<BootOptionRecord*> LegacyOptionsIn(std::span<const uint16_t> order) {
  std::vector<BootOptionRecord*> options;
  for (const uint16_t number : order) {
    BootOptionRecord* option = FindBootOptionByNumber(number);
    if (option && option->IsLegacy()) options.push_back(option);
  }
  return options;
}

// The first default group of the option's type that has more than one entry and holds the option's first device
// enabled. An option that the defaults do not know keeps the group that it has.
Result<LegacyGroup> DefaultGroupOf(const BootOptionRecord& option, ByteSpan defaults) {
  for (size_t offset = 0; offset < defaults.size() && !option.devices.empty();) {
    const LegacyGroup group = TRY(ReadLegacyGroup(defaults, offset));
    const bool holdsFirst = Contains(group.entries, option.devices.front().bbsIndex);
    if (group.IsFor(option) && group.entries.size() > 1 && holdsFirst) return group;
    offset += group.size();
  }
  return WorkingGroupOf(option);
}

Result<BbsEntries> ResetPriorities() {
  const BbsEntries table = TRY(BbsTable());
  for (efi::BbsTableEntry& entry : table) {
    if (entry.bootPriority < efi::kBbsDoNotBoot) entry.bootPriority = efi::kBbsUnprioritized;
  }
  return table;
}

// Hands out priorities, from `next` on, to the option's enabled devices whose present priority allows it.
Status AssignGroupPriorities(BbsEntries table, const BootOptionRecord& option, uint16_t& next,
                             bool (*mayReplace)(uint16_t priority)) {
  const LegacyGroup group = TRY(WorkingGroupOf(option));
  for (const BbsDeviceEntry& device : option.devices) {
    if (device.bbsIndex < table.size() && !Contains(group.entries, device.bbsIndex)) {
      table[device.bbsIndex].bootPriority = efi::kBbsDoNotBoot;
    }
  }
  for (const uint16_t entry : group.entries) {
    if (LegacyGroup::IsEnabled(entry) && entry < table.size() && mayReplace(table[entry].bootPriority)) {
      table[entry].bootPriority = next++;
    }
  }
  return Status::Success;
}

// The devices that no priority has reached yet, group by group in the boot order, from `first` on. A damaged group
// ends the walk.
void AssignBbsPriorities(BbsEntries table, uint16_t first) {
  uint16_t next = first;
  for (const BootOptionRecord* legacy : LegacyOptionsIn(ReadVariableArray<uint16_t>(kBootOrder))) {
    const auto isUnprioritized = [](uint16_t now) { return now == efi::kBbsUnprioritized; };
    if (Failed(AssignGroupPriorities(table, *legacy, next, isUnprioritized))) return;
  }
}

}  // namespace

bool LegacyGroup::IsFor(const BootOptionRecord& option) const {
  const std::optional<efi::BbsNode> node = option.path.Find<efi::BbsNode>();
  return node && node->deviceType == deviceType;
}

Result<LegacyGroup> ReadLegacyGroup(ByteSpan order, size_t offset) {
  ByteReader in(order);
  TRY(in.Seek(offset));
  LegacyGroup group;
  group.offset = offset;
  group.deviceType = TRY(in.U32());
  const uint16_t length = TRY(in.U16());
  if (length == 0 || length % sizeof(uint16_t) != 0) return Status::InvalidParameter;
  for (size_t read = sizeof(length); read < length; read += sizeof(uint16_t)) group.entries.push_back(TRY(in.U16()));
  return group;
}

namespace {

bool EndsLegacyGroups(ByteSpan order, size_t offset) {
  ByteReader in(order);
  if (offset >= order.size() || Failed(in.Seek(offset + sizeof(uint32_t)))) return true;
  const Result<uint16_t> length = in.U16();
  return !length || *length == 0;
}

}  // namespace

Result<std::vector<LegacyGroup>> ReadLegacyGroups(ByteSpan order) {
  std::vector<LegacyGroup> groups;
  for (size_t offset = 0; !EndsLegacyGroups(order, offset); offset += groups.back().size()) {
    groups.push_back(TRY(ReadLegacyGroup(order, offset)));
  }
  return groups;
}

void AppendLegacyGroup(ByteWriter& order, const LegacyGroup& group) {
  const auto length = static_cast<uint16_t>(group.size() - sizeof(group.deviceType));
  order.U32(group.deviceType).U16(length).Append(ElementBytes(group.entries));
}

Result<BbsInfo> ReadBbsInfo() {
  auto* bios = Locate<efi::LegacyBios>();
  if (!bios) return Status::NotFound;
  BbsInfo info;
  uint16_t count = 0;
  efi::BbsTableEntry* entries = nullptr;
  TRY(bios->GetBbsInfo(bios, &info.channelCount, &info.channels, &count, &entries));
  if (entries) info.table = {entries, count};
  return info;
}

Result<BbsEntries> BbsTable() { return TRY(ReadBbsInfo()).table; }

Result<Bytes> LoadDefaultLegacyDevOrder(ByteSpan defaults) {
  TRY(BbsTable());
  const std::vector<BootOptionRecord*> options = LegacyOptionsIn(ReadVariableArray<uint16_t>(kBootOrder));
  std::vector<LegacyGroup> groups;
  for (const BootOptionRecord* option : options) groups.push_back(TRY(DefaultGroupOf(*option, defaults)));

  ByteWriter order;
  for (size_t i = 0; i < options.size(); ++i) {
    options[i]->groupOffset = static_cast<uint16_t>(order.size());
    AppendLegacyGroup(order, groups[i]);
  }
  const Buffer stored = ReadVariable(kLegacyDevOrder).ValueOr({});
  if (!SameBytes(order.span(), stored)) SignalGuidEvent(kBootOrderChangedEvent);
  return order.Take();
}

std::optional<std::u16string> GetBbsGroupName(const BootOptionRecord& option) {
  const Result<LegacyGroup> group = WorkingGroupOf(option);
  if (!group) return std::nullopt;
  if (group->entries.empty()) return option.description;
  if (!LegacyGroup::IsEnabled(group->entries.front())) return std::u16string(kAllDisabledName);
  for (const BbsDeviceEntry& device : option.devices) {
    if (device.bbsIndex == group->entries.front()) return device.name;
  }
  return option.description;
}

Status PrepareBbsPriorities(const BootOptionRecord& option, std::span<const uint16_t> remainingOrder) {
  const BbsEntries table = TRY(ResetPriorities());
  if (remainingOrder.empty()) remainingOrder = {&option.number, 1};
  uint16_t next = 0;
  for (const BootOptionRecord* legacy : LegacyOptionsIn(remainingOrder)) {
    AssignGroupPriorities(table, *legacy, next, [](uint16_t now) { return now != 0 && now != efi::kBbsDoNotBoot; });
  }
  return Status::Success;
}

Status MoveBbsDeviceFirst(const BootOptionRecord& option, size_t position) {
  const BbsEntries table = TRY(ResetPriorities());
  if (position >= option.devices.size() || option.devices[position].bbsIndex >= table.size()) {
    return Status::InvalidParameter;
  }
  constexpr uint16_t kFirstPriority = 0;
  table[option.devices[position].bbsIndex].bootPriority = kFirstPriority;
  AssignBbsPriorities(table, kFirstPriority + 1);
  return Status::Success;
}

}  // namespace engine
