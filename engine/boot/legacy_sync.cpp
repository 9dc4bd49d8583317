#include "engine/boot/legacy_sync.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/boot/boot_device_names.h"
#include "engine/boot/boot_devices.h"
#include "engine/boot/legacy_groups.h"
#include "engine/strings/hii_strings.h"
#include "uefi/platform/hardware.h"
#include "uefi/protocol.h"
#include "uefi/protocols/block_io.h"

namespace engine {
namespace {

using efi::BbsDeviceType;
using efi::BbsTableEntry;
using efi::RomDriveNode;

constexpr VariableId kGroupCount{u"LegacyDev", kLegacyOrderVendor};
constexpr VariableId kCurrentGroup{u"LegacyGroup", kLegacyOrderVendor};

constexpr std::u16string_view kUnknown = u"Unknown";
constexpr size_t kDrivesPerChannel = 2;

struct MatchedGroup {
  BootOptionRecord* option;
  LegacyGroup group;
};

// Where several options have the same type, the platform puts a device's path behind the BBS node.
bool BbsGroupMatchesOption(const BootOptionRecord& option, const LegacyGroup& group, efi::Handle firstDevice) {
  const Result<DevicePath> device = DevicePath::Of(firstDevice);
  if (option.furtherPaths.empty() || !device) return true;
  const Result<DevicePath> named = DevicePath::Parse(option.furtherPaths);
  return (named && *named == *device) || device->bytes().front() == group.deviceType;
}

// A device that cannot be recognised again stays disabled.
bool IsDeviceListedAsDisabled(const BbsTableEntry& entry) {
  const Result<DevicePath> device = DevicePath::Of(entry.handle);
  if (!device) return true;
  const Buffer stored = ReadVariable(kDisabledDevs).ValueOr({});
  for (ByteSpan rest = stored; const Result<DevicePath> listed = DevicePath::Parse(rest);) {
    if (*listed == *device) return true;
    rest = rest.subspan(listed->bytes().size());
  }
  return false;
}

// Another device may have taken a disabled one's place in the table.
void ReviewDisabledEntries(LegacyGroup& group, std::span<const BbsTableEntry> table) {
  const bool network = group.deviceType == static_cast<uint32_t>(BbsDeviceType::Network);
  for (uint16_t& entry : group.entries) {
    const uint16_t index = LegacyGroup::IndexOf(entry);
    if (!LegacyGroup::IsEnabled(entry) && (network || !IsDeviceListedAsDisabled(table[index]))) entry = index;
  }
  for (auto entry = group.entries.begin(); entry != group.entries.end(); ++entry) {
    const auto enabled = std::find_if(entry, group.entries.end(), LegacyGroup::IsEnabled);
    if (enabled != group.entries.end()) std::iter_swap(entry, enabled);
  }
}

// NotFound when the option has no group; any other failure means that the variable is damaged.
Result<LegacyGroup> FindGroup(const BootOptionRecord& option, ByteSpan order, std::span<const BbsTableEntry> table,
                              std::span<const MatchedGroup> taken) {
  for (size_t offset = 0; offset < order.size();) {
    LegacyGroup group = TRY(ReadLegacyGroup(order, offset));
    offset += group.size();
    std::erase_if(group.entries, [&](uint16_t entry) { return LegacyGroup::IndexOf(entry) >= table.size(); });
    const auto isThisGroup = [&](const MatchedGroup& other) { return other.group.offset == group.offset; };
    if (group.entries.empty() || !group.IsFor(option) || std::any_of(taken.begin(), taken.end(), isThisGroup)) continue;
    if (BbsGroupMatchesOption(option, group, table[LegacyGroup::IndexOf(group.entries.front())].handle)) return group;
  }
  return Status::NotFound;
}

std::u16string TypeName(BbsDeviceType type) {
  constexpr std::pair<BbsDeviceType, Str> kNames[] = {
      {BbsDeviceType::Floppy, Str::BbsFloppy},   {BbsDeviceType::HardDrive, Str::BbsHardDrive},
      {BbsDeviceType::CdRom, Str::BbsCdRom},     {BbsDeviceType::Usb, Str::BbsUsb},
      {BbsDeviceType::Network, Str::BbsNetwork}, {BbsDeviceType::Bev, Str::BbsBev},
  };
  for (const auto& [named, name] : kNames) {
    if (named == type) return GetHiiString(name);
  }
  return std::u16string(kUnknown);
}

// The description lies in the first megabyte, at a real-mode address.
std::u16string DescriptionOf(const BbsTableEntry& entry) {
  const efi::PhysicalAddress address = (efi::PhysicalAddress{entry.descriptionSegment} << 4) + entry.descriptionOffset;
  std::u16string text;
  while (address != 0 && text.size() < BbsDeviceEntry::kMaxNameLength) {
    const uint8_t character = Hardware::ReadMemory<uint8_t>(address + text.size());
    if (character == 0) break;
    text += character;
  }
  return text;
}

Result<DevicePath> PathOf(const BbsTableEntry& entry) {
  if (Result<DevicePath> path = DevicePath::Of(entry.handle)) return path;
  if (entry.deviceType == BbsDeviceType::CdRom) return Status::NotFound;
  for (const efi::Handle handle : HandlesWith(efi::BlockIo::kGuid)) {
    const DevicePath path = DevicePath::Of(handle).ValueOr({});
    const std::optional<RomDriveNode> node = path.Find<RomDriveNode>();
    if (node && node->bus == entry.bus && node->device == entry.device && node->function == entry.function &&
        node->driveNumber == entry.assignedDriveNumber) {
      return path;
    }
  }
  return Status::NotFound;
}

std::u16string NameOf(const BbsInfo& bbs, uint16_t index) {
  const BbsTableEntry& entry = bbs.table[index];
  std::u16string name = DescriptionOf(entry);
  if (name.empty()) {
    // The table lists the drives of the IDE channels first, from index 1 on.
    const void* channels = index <= bbs.channelCount * kDrivesPerChannel ? bbs.channels : nullptr;
    const std::u16string device = GetDevicePathDeviceName(entry.handle, index, channels).value_or(kUnknown.data());
    name = FormatWideString(u"%s %s", device, TypeName(entry.deviceType));
  }

  std::u16string suffix;
  const Result<DevicePath> path = PathOf(entry);
  if (const std::optional<std::u16string> size = path ? GetDriveSizeSuffix(*path) : std::nullopt) {
    name.erase(name.find_last_not_of(u' ') + 1);
    suffix = FormatWideString(u" %s ", *size);
  }
  return name.substr(0, BbsDeviceEntry::kMaxNameLength - suffix.size()) + suffix;
}

// Returns the number of groups. Nothing changes when the variable is damaged.
Result<uint16_t> RewriteOrders(const BbsInfo& bbs) {
  uint32_t attributes = 0;
  const Result<Buffer> stored = ReadVariable(kLegacyDevOrder, &attributes);
  if (!stored || !VariableExists(kBootOrder)) return uint16_t{0};

  std::vector<uint16_t> bootOrder;
  std::vector<MatchedGroup> matches;
  for (const uint16_t number : ReadVariableArray<uint16_t>(kBootOrder)) {
    BootOptionRecord* option = FindBootOptionByNumber(number);
    if (!option) continue;
    if (option->IsLegacy()) {
      Result<LegacyGroup> group = FindGroup(*option, *stored, bbs.table, matches);
      if (group.status() == Status::NotFound) continue;
      matches.push_back({option, TRY(std::move(group))});
    }
    bootOrder.push_back(number);
  }

  ByteWriter order;
  for (auto& [option, group] : matches) {
    ReviewDisabledEntries(group, bbs.table);
    option->groupOffset = static_cast<uint16_t>(order.size());
    option->devices.clear();
    for (const uint16_t entry : group.entries) {
      option->devices.push_back({LegacyGroup::IndexOf(entry), NameOf(bbs, LegacyGroup::IndexOf(entry))});
    }
    AppendLegacyGroup(order, group);
  }
  TRY(WriteVariable(kLegacyDevOrder, attributes, order.span()));
  TRY(WriteVariable(kBootOrder, kPersistentRuntime, ElementBytes(bootOrder)));
  return static_cast<uint16_t>(matches.size());
}

}  // namespace

Status SyncLegacyDevOrder() {
  const uint16_t groups = TRY(RewriteOrders(TRY(ReadBbsInfo())));
  TRY(WriteVariable(kGroupCount, kVolatileBootOnly, BytesOf(groups)));
  return WriteVariable(kCurrentGroup, kVolatileBootOnly, BytesOf(uint16_t{0}));
}

}  // namespace engine
