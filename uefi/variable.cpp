#include "uefi/variable.h"

Result<Buffer> ReadVariable(const VariableId& id, uint32_t* attributes) {
  size_t size = 0;
  const Status probe = RuntimeServices().GetVariable(id.name, &id.vendor, attributes, &size, nullptr);
  if (probe != Status::BufferTooSmall) return Failed(probe) ? probe : Status::NotFound;
  Buffer data = TRY(Buffer::Allocate(size));
  TRY(RuntimeServices().GetVariable(id.name, &id.vendor, attributes, &size, data.data()));
  data.Truncate(size);
  return data;
}

bool VariableExists(const VariableId& id) {
  size_t size = 0;
  return RuntimeServices().GetVariable(id.name, &id.vendor, nullptr, &size, nullptr) == Status::BufferTooSmall;
}

bool VariableHolds(const VariableId& id, uint32_t attributes, ByteSpan value) {
  uint32_t heldAttributes = 0;
  const Result<Buffer> held = ReadVariable(id, &heldAttributes);
  return held && heldAttributes == attributes && !value.empty() && SameBytes(*held, value);
}

Status WriteVariable(const VariableId& id, uint32_t attributes, ByteSpan data) {
  return RuntimeServices().SetVariable(id.name, &id.vendor, attributes, data.size(), data.data());
}

Status DeleteVariable(const VariableId& id) { return WriteVariable(id, 0, {}); }

std::vector<ListedVariable> ListVariables() {
  constexpr size_t kUsualNameLength = 64;
  std::vector<ListedVariable> variables;
  std::vector<char16_t> name(kUsualNameLength);
  Guid vendor{};
  while (true) {
    size_t size = ElementBytes(name).size();
    const Status status = RuntimeServices().GetNextVariableName(&size, name.data(), &vendor);
    if (status == Status::BufferTooSmall && size > ElementBytes(name).size()) {
      name.resize(size / sizeof(char16_t) + 1);
      continue;
    }
    if (Failed(status)) return variables;
    variables.push_back({WideTextOf(ElementBytes(name)), vendor});
  }
}
