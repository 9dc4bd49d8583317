#include "engine/variables/variable_set.h"

#include <algorithm>

#include "engine/variables/variable_store.h"
#include "forms/tables/form_tables.h"

namespace engine {

VariableSet VariableSet::FromStores() {
  VariableSet set;
  for (VariableIndex index = 0; index < forms::Tables().variables.size(); ++index) set.ReloadVariableSetEntry(index);
  return set;
}

Result<VariableSet> VariableSet::Clone() const {
  VariableSet copy;
  for (const Buffer& value : values_) copy.values_.push_back(TRY(Buffer::Copy(value)));
  return copy;
}

ByteSpan VariableSet::operator[](VariableIndex index) const {
  return index < values_.size() ? values_[index].span() : ByteSpan();
}

MutableByteSpan VariableSet::operator[](VariableIndex index) {
  return index < values_.size() ? values_[index].span() : MutableByteSpan();
}

Status VariableSet::Read(VariableIndex index, size_t offset, MutableByteSpan out) {
  if (!forms::GetVariableRecord(index) || out.empty()) return Status::InvalidParameter;
  if (Entry(index).empty() && Failed(ReloadVariableSetEntry(index))) return Status::InvalidParameter;

  const ByteSpan value = Entry(index);
  std::fill(out.begin(), out.end(), 0);
  if (offset < value.size()) CopyBytes(out, value.subspan(offset));
  return Status::Success;
}

Status VariableSet::Write(VariableIndex index, size_t offset, ByteSpan bytes) {
  if (!forms::GetVariableRecord(index) || bytes.empty()) return Status::InvalidParameter;
  Buffer& value = Entry(index);
  if (const auto place = Slice(value.span(), offset, bytes.size())) {
    CopyBytes(*place, bytes);
    return Status::Success;
  }
  Buffer grown = TRY(Buffer::Allocate(offset + bytes.size()));
  CopyBytes(grown.span(), value);
  CopyBytes(TRY(Slice(grown.span(), offset, bytes.size())), bytes);
  value = std::move(grown);
  return Status::Success;
}

Status VariableSet::Assign(VariableIndex index, ByteSpan value) {
  if (!forms::GetVariableRecord(index)) return Status::InvalidParameter;
  Buffer& entry = Entry(index);
  // Board drivers are handed the address of a working value, so it stays where it is whenever it can.
  if (entry.size() == value.size()) {
    CopyBytes(entry.span(), value);
  } else {
    entry = TRY(Buffer::Copy(value));
  }
  return Status::Success;
}

Status VariableSet::ReloadVariableSetEntry(VariableIndex index) {
  if (index < stored_.size()) stored_[index] = {};
  Buffer stored = TRY(ReadVariableByIndex(index));
  TRY(Assign(index, stored));
  if (index >= stored_.size()) stored_.resize(index + 1);
  stored_[index] = std::move(stored);
  return Status::Success;
}

bool VariableSet::HoldsStoredValue(VariableIndex index) const {
  return index < stored_.size() && !stored_[index].empty() && SameBytes((*this)[index], stored_[index]);
}

void VariableSet::Truncate(VariableIndex first) {
  if (first < values_.size()) values_.resize(first);
  if (first < stored_.size()) stored_.resize(first);
}

Buffer& VariableSet::Entry(VariableIndex index) {
  if (index >= values_.size()) values_.resize(index + 1);
  return values_[index];
}

}  // namespace engine
