#include "board/settings/factory_state.h"

#include <algorithm>

#include "board/settings/board_formset.h"

namespace board {
namespace {

constexpr VariableId kStandardDefaults{u"StdDefaults", "4599D26F-1A11-49B8-B91F-858745CFF824"_guid};

bool IsStandardVariable(const FactoryVariable& variable) { return variable.vendor == efi::kGlobalVariableGuid; }

bool IsMissingSetting(const FactoryVariable& variable) {
  return (variable.attributes & efi::kVariableNonVolatile) && !IsStandardVariable(variable) &&
         !VariableExists(variable.id());
}

Status Complete(const FactoryVariable& variable) {
  uint32_t attributes = variable.attributes;
  const Result<Buffer> stored = ReadVariable(variable.id(), &attributes);
  // A value that cannot be read just now is not thereby lost.
  if (!stored && stored.status() != Status::NotFound) return stored.status();
  if (stored && stored->size() >= variable.data.size()) return Status::Success;

  Bytes value = ToBytes(variable.data);
  if (stored) CopyBytes(value, *stored);
  return WriteVariable(variable.id(), stored ? attributes : variable.attributes, value);
}

}  // namespace

Status EstablishFactoryState() {
  const auto variables = BoardFormSet::FactoryVariables();
  const bool firstStart = std::any_of(variables.begin(), variables.end(), IsMissingSetting);

  // Volatile, so that the defaults are always those of the running firmware and cost no flash.
  Status result = WriteVariable(kStandardDefaults, kVolatileBootOnly, BoardFormSet::StandardDefaults());
  for (const FactoryVariable& variable : variables) {
    // An operating system may delete one of UEFI's own variables on purpose.
    if (IsStandardVariable(variable) && !firstStart) continue;
    const Status status = Complete(variable);
    if (Succeeded(result)) result = status;
  }
  return result;
}

Bytes StoredOrFactoryValue(const VariableId& variable) {
  for (const FactoryVariable& factory : BoardFormSet::FactoryVariables()) {
    if (factory.vendor != variable.vendor || std::u16string_view(factory.name) != variable.name) continue;
    Bytes value = ToBytes(factory.data);
    CopyBytes(value, ReadVariable(variable).ValueOr({}));
    return value;
  }
  return {};
}

}  // namespace board
