// The variable policy protocol of the base firmware's variable services: rules, registered before the end of DXE,
// that refuse writes to a variable outright, once it exists, or while another variable holds a given value.
#pragma once

#include "uefi/types.h"

namespace efi {

enum class VariableLockType : uint8_t {
  None = 0,
  Now = 1,
  OnCreate = 2,        // The variable may be created once, and is then fixed.
  OnVariableState = 3  // Fixed while the state variable that follows the entry holds the given byte.
};

// A rule as it is registered: this header, the lock's own part, then the variable's name. Both names end with a null.
struct VariablePolicyEntry {
  static constexpr uint32_t kVersion = 0x00010000;
  static constexpr uint32_t kNoMaxSize = 0xFFFFFFFF;

  uint32_t version;
  uint16_t size;          // Of the whole rule.
  uint16_t offsetToName;  // Zero when the rule applies to every variable of the vendor.
  Guid vendor;
  uint32_t minSize;
  uint32_t maxSize;
  uint32_t attributesMustHave;
  uint32_t attributesCantHave;
  VariableLockType lockType;
  uint8_t reserved[3];
} __attribute__((packed));
static_assert(sizeof(VariablePolicyEntry) == 44);

// The lock's part of an OnVariableState rule, followed by the state variable's name.
struct LockOnVariableState {
  Guid vendor;
  uint8_t value;
  uint8_t reserved;
} __attribute__((packed));
static_assert(sizeof(LockOnVariableState) == 18);

struct VariablePolicy {
  static constexpr Guid kGuid = "81D1675C-86F6-48DF-BD95-9A6E4F0925C3"_guid;

  uint64_t revision;
  Status(EFIAPI* DisableVariablePolicy)();
  Status(EFIAPI* IsVariablePolicyEnabled)(Boolean* enabled);
  Status(EFIAPI* RegisterVariablePolicy)(const VariablePolicyEntry* entry);
  Status(EFIAPI* DumpVariablePolicy)(uint8_t* policies, uint32_t* size);
  Status(EFIAPI* LockVariablePolicy)();
};

}  // namespace efi
