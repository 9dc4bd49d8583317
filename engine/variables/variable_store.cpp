#include "engine/variables/variable_store.h"

#include "engine/variables/config_strings.h"
#include "engine/variables/variables.h"
#include "forms/tables/form_tables.h"
#include "uefi/module_state.h"
#include "uefi/variable.h"

namespace engine {
namespace {

constexpr VariableRange kDirectVariables[] = {
    {kLanguageVariable, kLegacyGroupVariable},
    {kDriverOptionCountVariable, kDeleteDriverOptionVariable},
    {kFirstSecureBootVariable, kLastSecureBootVariable},
};

VariableId IdOf(const forms::VariableRecord& variable) { return {variable.name.c_str(), variable.guid}; }

struct StoreWrites {
  uint64_t count = 0;
};

Status Counted(Status status) {
  if (Succeeded(status)) ++ModuleState<StoreWrites>().count;
  return status;
}

Result<Buffer> ReadWorkingCopyOnly(VariableIndex index, const forms::VariableRecord& variable) {
  const ByteSpan working = WorkingVariables()[index];
  Buffer value = TRY(Buffer::Allocate(std::max<size_t>(working.size(), variable.size)));
  if (value.empty()) return Status::NotFound;
  CopyBytes(value.span(), working);
  return value;
}

}  // namespace

bool IsDirectEfiVariable(VariableIndex index, const forms::VariableRecord& variable) {
  return variable.kind == forms::VariableKind::Efi || IsAmong(kDirectVariables, index);
}

Result<Buffer> ReadVariableByIndex(VariableIndex index) {
  forms::VariableRecord* variable = forms::GetVariableRecord(index);
  if (!variable) return Status::InvalidParameter;
  if (variable->workingCopyOnly) return ReadWorkingCopyOnly(index, *variable);
  if (IsDirectEfiVariable(index, *variable)) return ReadVariable(IdOf(*variable), &variable->attributes);

  // Until the forms are parsed there is no driver to ask, but the boot flow already needs the board's settings.
  if (!variable->owner) return ReadVariable(IdOf(*variable));
  return ReadVariableByConfigRouting(index, 0, variable->size);
}

Status StoreVariable(VariableIndex index, ByteSpan value) {
  const forms::VariableRecord* variable = forms::GetVariableRecord(index);
  if (!variable || value.empty()) return Status::InvalidParameter;
  if (variable->neverWritten) return Status::Success;
  if (IsDirectEfiVariable(index, *variable))
    return Counted(WriteVariable(IdOf(*variable), variable->attributes, value));
  return Counted(WriteVariableByConfigRouting(index, value));
}

Status SaveToStore(VariableIndex index, ByteSpan value) {
  const forms::VariableRecord* variable = forms::GetVariableRecord(index);
  if (!variable) return Status::InvalidParameter;
  const bool direct = IsDirectEfiVariable(index, *variable);
  if (value.empty() || variable->neverWritten || (!direct && !variable->owner)) return Status::Success;

  // Some drivers act on every configuration that they are given, as by adding a boot option each time, so a store
  // is given only what it does not hold yet.
  const ByteSpan fitted =
      direct || variable->size == 0 ? value : value.first(std::min<size_t>(value.size(), variable->size));
  if (const Result<Buffer> held = ReadVariableByIndex(index); held && SameBytes(*held, fitted)) return Status::Success;

  const Status status = StoreVariable(index, value);
  if (Succeeded(status)) return Status::Success;
  // A store that cannot be read back has lost the edit as surely as one that holds something else.
  const Result<Buffer> stored = ReadVariableByIndex(index);
  return stored && SameBytes(*stored, value) ? Status::Success : status;
}

Status SaveUefiVariable(const VariableId& id, uint32_t attributes, ByteSpan value) {
  if (VariableHolds(id, attributes, value)) return Status::Success;

  const Status status = Counted(WriteVariable(id, attributes, value));
  if (Succeeded(status) || SameBytes(ReadVariable(id).ValueOr({}), value)) return Status::Success;
  return status;
}

uint64_t StoreWriteCount() { return ModuleState<StoreWrites>().count; }

}  // namespace engine
