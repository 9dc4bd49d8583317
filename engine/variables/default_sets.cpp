#include "engine/variables/default_sets.h"

#include <map>

#include "engine/hooks/hooks.h"
#include "engine/security/passwords.h"
#include "engine/variables/legacy_order.h"
#include "engine/variables/nvar_store.h"
#include "engine/variables/variables.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"

namespace engine {
namespace {

constexpr Guid kDefaultImageVendor = "4599D26F-1A11-49B8-B91F-858745CFF824"_guid;
constexpr VariableId kStdDefaults{u"StdDefaults", kDefaultImageVendor};
constexpr VariableId kMfgDefaults{u"MfgDefaults", kDefaultImageVendor};

constexpr size_t kPasswordsSize = offsetof(PasswordRecord, display);

struct Defaults {
  VariableSet standard;
  VariableSet manufacturing;
  Bytes storedLanguage;
};

// A default that is wider than its question would run into the next one.
void WriteControlDefault(VariableSet& set, const forms::ControlRecord& control, DefaultKind kind) {
  const ByteSpan value = kind == DefaultKind::Standard ? control.standardDefault : control.manufacturingDefault;
  const size_t width = std::min(value.size(), forms::GetQuestionStorageWidth(control.op));
  if (width == 0 || IsConvertedVariable(control.variable)) return;
  set.Write(control.variable, control.varOffset, value.first(width));
}

// A value that is longer than the image's keeps its tail. The passwords are never the image's to change.
Status OverlayDefaultFromImage(VariableSet& set, VariableIndex index, ByteSpan image) {
  const forms::VariableRecord& variable = *forms::GetVariableRecord(index);
  const ByteSpan value = GetNvarVariable(image, variable.name, variable.guid).value_or(ByteSpan());
  const size_t kept = index == kPasswordVariable && set[index].size() > kPasswordsSize ? kPasswordsSize : 0;
  return value.size() > kept ? set.Write(index, kept, value.subspan(kept)) : Status::Success;
}

Status FinishDefaultSet(VariableSet& set, DefaultKind kind, const VariableId& imageVariable) {
  forms::ForEachLiveControl([&](const forms::ControlRecord& control) { WriteControlDefault(set, control, kind); });

  const Buffer image = ReadVariable(imageVariable).ValueOr({});
  for (VariableIndex index = 0; index < forms::Tables().variables.size(); ++index) {
    // The order lists have default variables of their own, because they depend on the devices at hand.
    TRY(IsOrderVariable(index) ? set.Assign(index, {}) : OverlayDefaultFromImage(set, index, image));
  }
  return Status::Success;
}

Status BuildDefaultSets(const VariableSet& stored) {
  VariableSet standard = TRY(stored.Clone());
  VariableSet manufacturing = TRY(stored.Clone());
  TRY(FinishDefaultSet(standard, DefaultKind::Standard, kStdDefaults));
  TRY(FinishDefaultSet(manufacturing, DefaultKind::Manufacturing, kMfgDefaults));
  StdDefaultVariables() = std::move(standard);
  MfgDefaultVariables() = std::move(manufacturing);
  return Status::Success;
}

void LoadDefaultOrders(VariableSet& set) {
  set.Assign(kBootOrderVariable, ReadVariable(kDefaultBootOrder).ValueOr({}));
  set.Assign(kDriverOrderVariable, ReadVariable(kDefaultDriverOrder).ValueOr({}));
  if (const Result<Buffer> groups = ReadVariable(kDefaultLegacyDevOrder)) {
    set.Assign(kLegacyDevOrderVariable, MapDefaultLegacyDevOrder(*groups).ValueOr({}));
  }
}

}  // namespace

VariableSet& StdDefaultVariables() { return ModuleState<Defaults>().standard; }
VariableSet& MfgDefaultVariables() { return ModuleState<Defaults>().manufacturing; }
Bytes& StoredLanguageValue() { return ModuleState<Defaults>().storedLanguage; }

Status LoadDefaultSets(const VariableSet& stored) {
  TRY(BuildDefaultSets(stored));
  StoredLanguageValue() = ToBytes(ReadVariableByIndex(kLanguageVariable).ValueOr({}));
  LoadDefaultOrders(StdDefaultVariables());
  RunHook(Hook::DefaultSetsBuilt);
  return Status::Success;
}

Status LoadDefaultSets() { return LoadDefaultSets(VariableSet::FromStores()); }

Status LoadDefaultAndWorkingVariables() {
  VariableSet stored = VariableSet::FromStores();
  TRY(LoadDefaultSets(stored));
  return LoadWorkingVariables(std::move(stored), &StdDefaultVariables());
}

void ResizeVariableCaches(VariableIndex oldCount) {
  const auto sets = {&WorkingVariables(), &StdDefaultVariables(), &MfgDefaultVariables()};
  for (VariableSet* set : sets) set->Truncate(oldCount);
  for (VariableIndex index = oldCount; index < forms::Tables().variables.size(); ++index) {
    const Buffer stored = ReadVariableByIndex(index).ValueOr({});
    for (VariableSet* set : sets) set->Assign(index, stored);
  }
}

void CopyPageControlDefaults(const forms::PageRecord& page, VariableIndex oldCount) {
  std::map<VariableIndex, bool> isStored;
  for (const forms::ControlRecord* control : page.controls) {
    WriteControlDefault(MfgDefaultVariables(), *control, DefaultKind::Manufacturing);
    WriteControlDefault(StdDefaultVariables(), *control, DefaultKind::Standard);
    if (control->variable < oldCount) continue;
    // Defaults over stored values would replace those at the next save.
    const auto [entry, isFirst] = isStored.try_emplace(control->variable);
    if (isFirst) entry->second = static_cast<bool>(ReadVariableByIndex(control->variable));
    if (!entry->second) WriteControlDefault(WorkingVariables(), *control, DefaultKind::Standard);
  }
}

}  // namespace engine
