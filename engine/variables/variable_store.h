// Where a setup variable is kept between boots: in a UEFI variable, or with the driver that published its form.
#pragma once

#include "engine/variables/variable_index.h"
#include "uefi/variable.h"

namespace engine {

// Whether the variable services hold the variable, and not its driver.
bool IsDirectEfiVariable(VariableIndex index, const forms::VariableRecord& variable);

// The stored value, whatever the user has edited since.
Result<Buffer> ReadVariableByIndex(VariableIndex index);

// Stores the value and leaves the working copy alone. A variable that is never written takes it without effect.
Status StoreVariable(VariableIndex index, ByteSpan value);

// The writes of a save, which fail only when something is lost: a store that refuses the value it already holds has
// not failed, and neither has a variable without a store. A store is not given the value that it holds already.
Status SaveToStore(VariableIndex index, ByteSpan value);
Status SaveUefiVariable(const VariableId& id, uint32_t attributes, ByteSpan value);

// How many values the stores have taken so far. A save that leaves it as it was has written nothing.
uint64_t StoreWriteCount();

// Collects the results of writes that all get their turn, whatever became of the earlier ones.
class FirstFailure {
 public:
  void Note(Status status) {
    if (Succeeded(status_) && Failed(status)) status_ = status;
  }
  Status status() const { return status_; }

 private:
  Status status_ = Status::Success;
};

}  // namespace engine
