#include "engine/security/hand_over_lock.h"

#include "engine/variables/variable_index.h"
#include "forms/tables/form_tables.h"
#include "uefi/byte_writer.h"
#include "uefi/log.h"
#include "uefi/platform/drive_variable.h"
#include "uefi/protocol.h"
#include "uefi/protocols/variable_policy.h"
#include "uefi/text.h"
#include "uefi/variable.h"

namespace engine {
namespace {

using efi::VariableLockType;
using efi::VariablePolicyEntry;

// Volatile, so that no reset keeps it and nobody can lock setup out for good by creating it first.
constexpr VariableId kHandedOver{u"SetupHandedOver", "6A0F2C4E-93B1-4D57-8E2A-C47D15B9F0E3"_guid};
constexpr uint8_t kLocked = 1;

struct Rule {
  VariableId variable;
  VariableLockType lock = VariableLockType::OnVariableState;
  uint32_t size = 0;  // 0 for any.
  uint32_t attributesCantHave = 0;
};

Bytes Encode(const Rule& rule) {
  ByteWriter lock;
  if (rule.lock == VariableLockType::OnVariableState) {
    lock.Write(efi::LockOnVariableState{.vendor = kHandedOver.vendor, .value = kLocked}).WideString(kHandedOver.name);
  }
  ByteWriter name;
  name.WideString(rule.variable.name);

  const size_t nameOffset = sizeof(VariablePolicyEntry) + lock.size();
  const VariablePolicyEntry entry{
      .version = VariablePolicyEntry::kVersion,
      .size = static_cast<uint16_t>(nameOffset + name.size()),
      .offsetToName = static_cast<uint16_t>(nameOffset),
      .vendor = rule.variable.vendor,
      .minSize = rule.size,
      .maxSize = rule.size ? rule.size : VariablePolicyEntry::kNoMaxSize,
      .attributesCantHave = rule.attributesCantHave,
      .lockType = rule.lock,
  };
  return ByteWriter().Write(entry).Append(lock.span()).Append(name.span()).Take();
}

// The password record's name and vendor are those of its entry in the variable table.
VariableId PasswordRecordId() {
  const forms::VariableRecord* record = forms::GetVariableRecord(kPasswordVariable);
  return {record ? record->name.c_str() : u"", record ? record->guid : Guid{}};
}

}  // namespace

Status RegisterHandOverLocks() {
  auto* policy = Locate<efi::VariablePolicy>();
  if (!policy) return Status::NotFound;

  const Rule rules[] = {
      {.variable = kHandedOver,
       .lock = VariableLockType::OnCreate,
       .size = sizeof kLocked,
       .attributesCantHave = efi::kVariableNonVolatile},
      {.variable = PasswordRecordId()},
      {.variable = {efi::DriveSecurityVariable::kName, efi::DriveSecurityVariable::kGuid}},
  };
  Status result = Status::Success;
  for (const Rule& rule : rules) {
    const Bytes entry = Encode(rule);
    const Status status = policy->RegisterVariablePolicy(reinterpret_cast<const VariablePolicyEntry*>(entry.data()));
    Log("variable locked at hand-over: {}: {}", Narrow(rule.variable.name), status);
    if (Succeeded(result)) result = status;
  }
  return result;
}

Status LockAtHandOver() {
  if (VariableExists(kHandedOver)) return Status::Success;
  return WriteVariable(kHandedOver, kVolatileBootOnly, BytesOf(kLocked));
}

}  // namespace engine
