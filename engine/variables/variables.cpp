#include "engine/variables/variables.h"

#include <algorithm>

#include "engine/boot/boot_options.h"
#include "engine/hooks/hooks.h"
#include "engine/strings/languages.h"
#include "engine/variables/default_sets.h"
#include "engine/variables/legacy_order.h"
#include "engine/variables/option_storage.h"
#include "forms/tables/form_tables.h"
#include "uefi/byte_writer.h"
#include "uefi/module_state.h"

namespace engine {
namespace {

struct WorkingCopy {
  VariableSet values;
  bool loaded = false;
};

std::optional<uint16_t> WorkingLanguagePosition() {
  const std::string code = AsciiTextOf(WorkingVariables()[kLanguageVariable]);
  const std::vector<LanguageTableEntry>& table = LanguageTable();
  const auto entry = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.code == code; });
  if (entry == table.end()) return std::nullopt;
  return static_cast<uint16_t>(entry - table.begin());
}

Result<Bytes> EditOrder(OptionTable& table, VariableIndex index, size_t offset, uint16_t number) {
  std::vector<uint16_t> order = WorkingWords(index);
  const size_t position = offset / sizeof number;
  if (position >= order.size()) return Status::InvalidParameter;
  return ToBytes(ElementBytes(EditOptionOrder(table, std::move(order), position, number)));
}

// The whole new boot order, or driver order, once the question at `offset` has been given an option or the marker.
Result<Bytes> EditBootOrderEntry(size_t offset, uint16_t number) {
  return EditOrder(BootOptions(), kBootOrderVariable, offset, number);
}
Result<Bytes> EditDriverOrderEntry(size_t offset, uint16_t number) {
  return EditOrder(DriverOptions(), kDriverOrderVariable, offset, number);
}

// The whole new value of a converted variable, after a question has been given `choice`.
Result<Bytes> ConvertValueForWrite(VariableIndex index, size_t offset, uint16_t choice) {
  switch (index) {
    case kBootOrderVariable:
      return EditBootOrderEntry(offset, choice);
    case kDriverOrderVariable:
      return EditDriverOrderEntry(offset, choice);
    case kLegacyDevOrderVariable:
      return EditLegacyDevOrder(offset, choice);
    default:
      if (choice >= LanguageTable().size()) return Status::InvalidParameter;
      return ByteWriter().AsciiString(LanguageTable()[choice].code).Take();
  }
}

// A question writes a 16-bit choice. Anything wider is the variable's own bytes, as in a driver's update.
std::optional<uint16_t> ChoiceIn(VariableIndex index, ByteSpan value) {
  if (!IsConvertedVariable(index) || value.empty()) return std::nullopt;
  uint16_t choice = 0;
  const ByteSpan rest = value.subspan(CopyBytes(MutableBytesOf(choice), value));
  if (rest.empty() || (index == kLanguageVariable && choice < LanguageTable().size())) return choice;
  return std::nullopt;
}

}  // namespace

ChangeFlags& Changes() { return ModuleState<ChangeFlags>(); }

bool WorkingVariablesLoaded() { return ModuleState<WorkingCopy>().loaded; }

VariableSet& WorkingVariables() { return ModuleState<WorkingCopy>().values; }

void FreeWorkingVariables() { ModuleState<WorkingCopy>() = {}; }

Status LoadWorkingVariables(const VariableSet* fallback) {
  if (forms::Tables().variables.empty()) return Status::NotReady;
  FreeWorkingVariables();
  return LoadWorkingVariables(VariableSet::FromStores(), fallback);
}

Status LoadWorkingVariables(VariableSet stored, const VariableSet* fallback) {
  const auto count = static_cast<VariableIndex>(forms::Tables().variables.size());
  if (count == 0) return Status::NotReady;

  FreeWorkingVariables();
  ModuleState<WorkingCopy>() = {std::move(stored), true};
  VariableSet& working = WorkingVariables();
  // A variable that lives only in the working copy starts again from nothing.
  for (VariableIndex index = 0; index < count; ++index) {
    if (!forms::GetVariableRecord(index)->workingCopyOnly) continue;
    working.Assign(index, {});
    working.ReloadVariableSetEntry(index);
  }

  FirstFailure result;
  for (VariableIndex index = 0; fallback && index < count; ++index) {
    const bool stored = !working[index].empty() && !forms::GetVariableRecord(index)->workingCopyOnly;
    if (!stored && !(*fallback)[index].empty()) result.Note(working.Write(index, 0, (*fallback)[index]));
  }
  for (const VariableIndex index : {kBootOrderVariable, kDriverOrderVariable, kLegacyDevOrderVariable}) {
    ResetOrderEdits(index);
  }
  return result.status();
}

void RefreshWorkingVariable(VariableIndex index) {
  if (!WorkingVariablesLoaded() && Failed(LoadWorkingVariables())) return;
  WorkingVariables().ReloadVariableSetEntry(index);
}

void RevertWorkingVariable(VariableIndex index) {
  RefreshWorkingVariable(index);
  ResetOrderEdits(index);
}

Status WriteVariableByIndex(VariableIndex index, ByteSpan value) {
  TRY(StoreVariable(index, value));
  RefreshWorkingVariable(index);
  return Status::Success;
}

Status SaveWorkingVariable(VariableIndex index) {
  if (IsOrderVariable(index)) return SaveOrderVariable(index);
  // What nobody has changed since its store gave it is not given back. A driver whose value moves by itself, as one
  // that keeps the time of the moment, would otherwise be handed an older value than it holds. The language is
  // stored as it is chosen, and a save still makes it the one that a discard returns to.
  if (index != kLanguageVariable && WorkingVariables().HoldsStoredValue(index)) return Status::Success;

  // The driver that takes the value may change the working copy meanwhile.
  const Buffer value = TRY(Buffer::Copy(WorkingVariables()[index]));
  TRY(SaveToStore(index, value));
  if (index == kLanguageVariable) StoredLanguageValue() = ToBytes(value);
  RefreshWorkingVariable(index);
  return Status::Success;
}

Result<Buffer> ReadWorkingOrStoredVariable(VariableIndex index) {
  const ByteSpan working = WorkingVariables()[index];
  return working.empty() ? ReadVariableByIndex(index) : Buffer::Copy(working);
}

std::vector<uint16_t> WorkingWords(VariableIndex index) {
  std::vector<uint16_t> words;
  for (ByteReader in(WorkingVariables()[index]); const Result<uint16_t> word = in.U16();) words.push_back(*word);
  return words;
}

Status GetVariableValue(VariableIndex index, size_t offset, MutableByteSpan out, ValueSource source) {
  const bool fromWorkingCopy = source == ValueSource::Working && WorkingVariablesLoaded();
  TRY((fromWorkingCopy ? WorkingVariables() : StdDefaultVariables()).Read(index, offset, out));
  if (index != kLanguageVariable) return Status::Success;

  if (const std::optional<uint16_t> position = WorkingLanguagePosition()) {
    std::fill(out.begin(), out.end(), 0);
    CopyBytes(out, BytesOf(*position));
  }
  return Status::Success;
}

Status SetVariableValueQuiet(VariableIndex index, size_t offset, ByteSpan value) {
  const std::optional<uint16_t> choice = ChoiceIn(index, value);
  if (!choice) return WorkingVariables().Write(index, offset, value);
  return WorkingVariables().Assign(index, TRY(ConvertValueForWrite(index, offset, *choice)));
}

Status SetVariableValue(VariableIndex index, size_t offset, ByteSpan value) {
  TRY(SetVariableValueQuiet(index, offset, value));

  // The strings of every driver follow the stored language, so it cannot wait for the save.
  const Status status = index == kLanguageVariable ? StoreVariable(index, WorkingVariables()[index]) : Status::Success;

  if (!IsAmong(kBookkeepingVariables, index)) {
    RunHook(Hook::VariableChanged);
    Changes().settingsChanged = true;
  }
  return status;
}

}  // namespace engine
