// UEFI variables, read whole and written whole.
#pragma once

#include <string>
#include <vector>

#include "uefi/byte_reader.h"
#include "uefi/services.h"

// The four combinations of attributes in use.
inline constexpr uint32_t kVolatileBootOnly = efi::kVariableBootServiceAccess;
inline constexpr uint32_t kVolatileRuntime = kVolatileBootOnly | efi::kVariableRuntimeAccess;
inline constexpr uint32_t kPersistentBootOnly = efi::kVariableNonVolatile | kVolatileBootOnly;
inline constexpr uint32_t kPersistentRuntime = efi::kVariableNonVolatile | kVolatileRuntime;

// Names a variable without owning the name: constexpr VariableId kBootNext{u"BootNext", efi::kGlobalVariableGuid}.
struct VariableId {
  const char16_t* name;
  Guid vendor;
};

Result<Buffer> ReadVariable(const VariableId& id, uint32_t* attributes = nullptr);
bool VariableExists(const VariableId& id);
// Whether the store holds the variable with exactly these attributes and bytes. No variable holds no bytes.
bool VariableHolds(const VariableId& id, uint32_t attributes, ByteSpan value);
// Writing no bytes deletes the variable.
Status WriteVariable(const VariableId& id, uint32_t attributes, ByteSpan data);
Status DeleteVariable(const VariableId& id);

// The start of a variable as a number or a stored struct. A shorter variable is a failure.
template <PlainData T>
Result<T> ReadVariableAs(const VariableId& id, uint32_t* attributes = nullptr) {
  const Buffer data = TRY(ReadVariable(id, attributes));
  return ByteReader(data).Read<T>();
}

// A variable that is an array, such as BootOrder: its whole elements, none if it is absent.
template <PlainData T>
std::vector<T> ReadVariableArray(const VariableId& id) {
  const Buffer data = ReadVariable(id).ValueOr({});
  std::vector<T> elements;
  for (ByteReader in(data); const auto element = in.Read<T>();) elements.push_back(*element);
  return elements;
}

struct ListedVariable {
  std::u16string name;
  Guid vendor;

  VariableId id() const { return {name.c_str(), vendor}; }
};

std::vector<ListedVariable> ListVariables();
