// A legacy boot option names a class of devices. The LegacyDevOrder variable holds one group per option, with the
// devices of that class in the user's order. This module reads and writes that format, names the device that an option
// would boot, and sets the BBS priorities from it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/boot/boot_options.h"
#include "uefi/byte_writer.h"
#include "uefi/protocols/legacy_bios.h"
#include "uefi/variable.h"

namespace engine {

inline constexpr Guid kLegacyOrderVendor = "A56074DB-65FE-45F7-BD21-2D2BDD8E9652"_guid;
inline constexpr VariableId kLegacyDevOrder{u"LegacyDevOrder", kLegacyOrderVendor};

// The device paths of the devices that the user disabled, back to back.
inline constexpr VariableId kDisabledDevs{u"DisabledDevs", "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid};

struct LegacyGroup {
  // The device type and the 16-bit length, which counts itself and the entries.
  static constexpr size_t kHeaderSize = sizeof(uint32_t) + sizeof(uint16_t);

  // An entry is a BBS table index. The stored form of a disabled device adds this; the working copy has the disabled
  // marker of the boot options in its place.
  static constexpr uint16_t kDisabled = 0xFF00;
  static constexpr bool IsEnabled(uint16_t entry) { return (entry & kDisabled) == 0; }
  static constexpr uint16_t IndexOf(uint16_t entry) { return entry & ~kDisabled; }

  size_t offset = 0;  // In the variable.
  uint32_t deviceType = 0;
  std::vector<uint16_t> entries;

  size_t size() const { return kHeaderSize + entries.size() * sizeof(uint16_t); }
  bool IsFor(const BootOptionRecord& option) const;  // By the device type alone.
};

// A group whose length is odd or does not fit is a failure.
Result<LegacyGroup> ReadLegacyGroup(ByteSpan order, size_t offset);
// The stored order keeps its size when it loses groups, and zeros fill the rest. A list of all the groups ends at the
// end of the bytes, at a tail too short for a group's header, or at a group whose length is 0.
Result<std::vector<LegacyGroup>> ReadLegacyGroups(ByteSpan order);
void AppendLegacyGroup(ByteWriter& order, const LegacyGroup& group);

// The Legacy BIOS's own data, not a copy.
struct BbsInfo {
  std::span<efi::BbsTableEntry> table;
  uint16_t channelCount = 0;
  void* channels = nullptr;  // What the drives on the IDE channels answered to IDENTIFY.
};

// NotFound without a Legacy BIOS.
Result<BbsInfo> ReadBbsInfo();
Result<std::span<efi::BbsTableEntry>> BbsTable();

// The working copy that a default set's groups give, in BootOrder order. Points the options at their new groups.
Result<Bytes> LoadDefaultLegacyDevOrder(ByteSpan defaults);

// The name of the device that the option would boot; nothing when its group is damaged.
std::optional<std::u16string> GetBbsGroupName(const BootOptionRecord& option);

// Sets the BBS priorities for booting the option, or, when they are given, the options that are left of BootOrder.
Status PrepareBbsPriorities(const BootOptionRecord& option, std::span<const uint16_t> remainingOrder = {});

// Sets the BBS priorities so that one of the option's devices boots first, and all others follow in BootOrder order.
Status MoveBbsDeviceFirst(const BootOptionRecord& option, size_t position);

}  // namespace engine
