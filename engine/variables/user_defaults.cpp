#include "engine/variables/user_defaults.h"

#include <limits>

#include "engine/hooks/hooks.h"
#include "engine/variables/save_failure.h"
#include "engine/variables/variables.h"
#include "forms/tables/form_tables.h"
#include "uefi/byte_writer.h"

namespace engine {
namespace {

// The snapshot is a 32-bit count and that many entries, each a header followed by the value.
struct SnapshotEntryHeader {
  static constexpr size_t kMaxNameLength = 39;

  VariableIndex index;  // When the snapshot was made.
  uint16_t size;
  Guid vendor;
  char16_t name[kMaxNameLength + 1];
} __attribute__((packed));
static_assert(sizeof(SnapshotEntryHeader) == 102);

struct SnapshotEntry {
  VariableIndex index;
  Guid vendor;
  std::u16string name;
  ByteSpan value;
};

// The secrets, which the operating system could read in the snapshot, and what depends on the devices at hand.
constexpr VariableRange kLeftOut[] = {
    {kUserDefaultsVariable, kLegacyDevOrderVariable},
    {kBootOptionCountVariable, kBootNowCountVariable},
};

std::u16string_view SnapshotName(const forms::VariableRecord& variable) {
  return std::u16string_view(variable.name).substr(0, SnapshotEntryHeader::kMaxNameLength);
}

Bytes MakeSnapshot() {
  ByteWriter entries;
  uint32_t count = 0;
  for (VariableIndex index = 0; index < forms::Tables().variables.size(); ++index) {
    const ByteSpan value = WorkingVariables()[index];
    if (IsAmong(kLeftOut, index) || value.size() > std::numeric_limits<uint16_t>::max()) continue;

    const forms::VariableRecord& variable = *forms::GetVariableRecord(index);
    SnapshotEntryHeader header{index, static_cast<uint16_t>(value.size()), variable.guid, {}};
    CopyBytes(MutableBytesOf(header).subspan(offsetof(SnapshotEntryHeader, name)),
              ElementBytes(SnapshotName(variable)));
    entries.Write(header).Append(value);
    ++count;
  }
  return ByteWriter().U32(count).Append(entries.span()).Take();
}

Result<std::vector<SnapshotEntry>> ParseSnapshot(ByteSpan snapshot) {
  ByteReader in(snapshot);
  std::vector<SnapshotEntry> entries;
  for (uint32_t left = TRY(in.U32()); left > 0; --left) {
    const auto header = TRY(in.Read<SnapshotEntryHeader>());
    // One step at a time: a TRY that leaves in the middle of a braced list would not free the name before it.
    std::u16string name = TRY(ByteReader(BytesOf(header).subspan(offsetof(SnapshotEntryHeader, name))).WideString());
    const ByteSpan value = TRY(in.Bytes(header.size));
    entries.push_back({header.index, header.vendor, std::move(name), value});
  }
  return entries;
}

std::optional<VariableIndex> FindPlaceOf(const SnapshotEntry& entry) {
  const auto isNamed = [&](const forms::VariableRecord& variable) {
    return variable.guid == entry.vendor && SnapshotName(variable) == entry.name;
  };
  const forms::VariableRecord* inOldPlace = forms::GetVariableRecord(entry.index);
  if (inOldPlace && isNamed(*inOldPlace) && WorkingVariables()[entry.index].size() == entry.value.size()) {
    return entry.index;
  }
  return forms::FindVariable(
      [&](const forms::VariableRecord& variable) { return variable.size == entry.value.size() && isNamed(variable); });
}

// What is not a setting describes the machine as it is now, and an older copy of it would only mislead the forms.
bool IsRestorable(VariableIndex index) {
  if (IsAmong(kLeftOut, index) || IsAmong(kBookkeepingVariables, index)) return false;
  return !forms::GetVariableRecord(index)->neverWritten;
}

}  // namespace

Status SaveUserDefaults() {
  const Status status = WriteVariableByIndex(kUserDefaultsVariable, MakeSnapshot());
  if (Failed(status)) ReportSaveFailure(status);
  return status;
}

Status RestoreUserDefaults() {
  const ByteSpan snapshot = WorkingVariables()[kUserDefaultsVariable];
  if (snapshot.empty()) return Status::NotFound;

  for (const SnapshotEntry& entry : TRY(ParseSnapshot(snapshot))) {
    const std::optional<VariableIndex> index = FindPlaceOf(entry);
    if (!index || !IsRestorable(*index)) continue;
    const MutableByteSpan working = WorkingVariables()[*index];
    if (working.size() >= entry.value.size()) CopyBytes(working, entry.value);
  }
  RunHook(Hook::UserDefaultsRestored);
  Changes().resetRequired = true;
  return Status::Success;
}

}  // namespace engine
