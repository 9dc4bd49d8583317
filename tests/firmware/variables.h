// The variable store.
#pragma once

#include <functional>
#include <map>

#include "tests/firmware/service.h"
#include "uefi/variable.h"

namespace fake {

class Variables : public Single<Variables> {
 public:
  struct Stored {
    uint32_t attributes;
    Bytes data;

    friend bool operator==(const Stored&, const Stored&) = default;
  };
  using Key = std::pair<std::u16string, Guid>;

  static constexpr size_t kLargestVariable = 33732;

  explicit Variables(efi::RuntimeServices& runtime);

  // These go around the write filter and are not counted.
  void Put(const VariableId& id, ByteSpan data, uint32_t attributes = kPersistentRuntime);
  void Remove(const VariableId& id) { store.erase({id.name, id.vendor}); }
  // Empty for an absent variable.
  Bytes Get(const VariableId& id) const;

  void DropVolatile();

  std::map<Key, Stored> store;
  // The names of the variables that were written or deleted, in order.
  std::vector<std::u16string> writes;
  // A failure from it refuses the write.
  std::function<Status(std::u16string_view name)> writeFilter;

 private:
  Status GetVariable(const char16_t* name, const Guid* vendor, uint32_t* attributes, size_t* size, void* data);
  Status GetNextVariableName(size_t* nameSize, char16_t* name, Guid* vendor);
  Status SetVariable(const char16_t* name, const Guid* vendor, uint32_t attributes, size_t size, const void* data);
};

// The board service's look-up of a working copy, for tests in which the stored variables stand in for the working
// copies: the very bytes of the stored one, or NotFound.
Status EFIAPI FindStoredVariable(const char16_t* name, const Guid* vendor, void** buffer, size_t* size);

}  // namespace fake
