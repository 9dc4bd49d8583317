#include "tests/firmware/variables.h"

namespace fake {

Variables::Variables(efi::RuntimeServices& runtime) {
  runtime.GetVariable = Service<&Variables::GetVariable>::Call;
  runtime.GetNextVariableName = Service<&Variables::GetNextVariableName>::Call;
  runtime.SetVariable = Service<&Variables::SetVariable>::Call;
}

void Variables::Put(const VariableId& id, ByteSpan data, uint32_t attributes) {
  store[{id.name, id.vendor}] = {attributes, ToBytes(data)};
}

Bytes Variables::Get(const VariableId& id) const {
  const auto found = store.find({id.name, id.vendor});
  return found == store.end() ? Bytes() : found->second.data;
}

void Variables::DropVolatile() {
  std::erase_if(store, [](const auto& entry) { return !(entry.second.attributes & efi::kVariableNonVolatile); });
}

Status Variables::GetVariable(const char16_t* name, const Guid* vendor, uint32_t* attributes, size_t* size,
                              void* data) {
  const auto found = store.find({name, *vendor});
  if (found == store.end()) return Status::NotFound;
  if (attributes) *attributes = found->second.attributes;
  return Answer(found->second.data, size, data);
}

Status Variables::GetNextVariableName(size_t* nameSize, char16_t* name, Guid* vendor) {
  const auto next = name[0] ? store.upper_bound({name, *vendor}) : store.begin();
  if (next == store.end()) return Status::NotFound;
  TRY(Answer(WithNul(next->first.first), nameSize, name));
  *vendor = next->first.second;
  return Status::Success;
}

Status Variables::SetVariable(const char16_t* name, const Guid* vendor, uint32_t attributes, size_t size,
                              const void* data) {
  if (!name[0] || size > kLargestVariable) return Status::InvalidParameter;
  if (writeFilter) TRY(writeFilter(name));
  const auto old = store.find({name, *vendor});
  if (old != store.end() && attributes != 0 && attributes != old->second.attributes) return Status::InvalidParameter;
  if (size == 0 || attributes == 0) {
    if (old == store.end()) return Status::NotFound;
    store.erase(old);
  } else {
    Put({name, *vendor}, ByteSpanAt(data, size), attributes);
  }
  writes.emplace_back(name);
  return Status::Success;
}

Status EFIAPI FindStoredVariable(const char16_t* name, const Guid* vendor, void** buffer, size_t* size) {
  const auto found = Variables::current->store.find({name, *vendor});
  if (found == Variables::current->store.end()) return Status::NotFound;
  *buffer = found->second.data.data();
  *size = found->second.data.size();
  return Status::Success;
}

}  // namespace fake
