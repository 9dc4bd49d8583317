// One value for each setup variable: the working copy, a set of defaults, or a snapshot.
#pragma once

#include <vector>

#include "engine/variables/variable_index.h"

namespace engine {

class VariableSet {
 public:
  // What the stores hold now. A variable that cannot be read gets an empty value.
  static VariableSet FromStores();

  // The values alone: what the stores gave is not carried over.
  Result<VariableSet> Clone() const;

  // Empty for a variable without a value. Valid until the value changes its size or the set is replaced.
  ByteSpan operator[](VariableIndex index) const;
  MutableByteSpan operator[](VariableIndex index);

  // What lies beyond the end of the value reads as zeros. An empty value is looked for in its store first.
  Status Read(VariableIndex index, size_t offset, MutableByteSpan out);

  // The value grows as needed.
  Status Write(VariableIndex index, size_t offset, ByteSpan bytes);

  Status Assign(VariableIndex index, ByteSpan value);

  // Takes the stored value. When there is none, the one in the set stays.
  Status ReloadVariableSetEntry(VariableIndex index);

  // The value is still the one that its store gave when it was last read.
  bool HoldsStoredValue(VariableIndex index) const;

  // Forgets the values from `first` on.
  void Truncate(VariableIndex first);

 private:
  Buffer& Entry(VariableIndex index);

  std::vector<Buffer> values_;  // May be shorter than the variable table, which grows when a formset arrives.
  std::vector<Buffer> stored_;  // What each store gave at the last read; empty where it gave nothing.
};

}  // namespace engine
