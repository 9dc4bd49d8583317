#include "forms/ifr/var_stores.h"

#include <map>
#include <tuple>

#include "engine/strings/hii_strings.h"
#include "engine/variables/variable_store.h"
#include "forms/ifr/parse_limits.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"
#include "uefi/byte_reader.h"
#include "uefi/module_state.h"
#include "uefi/text.h"

namespace forms {
namespace {

// A question keeps its place, and so its value, when its formset is replaced at run time.
struct PrivateStorage {
  std::map<std::tuple<VariableIndex, efi::QuestionId, size_t>, uint16_t> offsetByQuestionAndWidth;
};

VariableIndex AppendVariableRecord(VariableRecord variable) {
  std::deque<VariableRecord>& variables = Tables().variables;
  variables.push_back(std::move(variable));
  CheckVariableLimit(variables.size());
  return static_cast<VariableIndex>(variables.size() - 1);
}

template <typename Store>
VariableRecord DeclaredBy(IfrOp op, VariableKind kind) {
  const auto store = op.As<Store>();
  VariableRecord variable{.guid = store.guid, .varStoreId = store.id, .kind = kind};
  if constexpr (requires { store.size; }) {
    variable.size = store.size;
    variable.name = Widen(AsciiTextOf(op.Body(sizeof(store))));
  }
  if constexpr (requires { store.attributes; }) {
    if (store.attributes != 0) variable.attributes = store.attributes;
  }
  return variable;
}

VariableRecord DeclaredVariable(IfrOp op) {
  if (op.Is(efi::IfrOpcode::VarStore)) return DeclaredBy<efi::IfrVarStore>(op, VariableKind::Buffer);
  if (op.Is(efi::IfrOpcode::VarStoreEfi)) return DeclaredBy<efi::IfrVarStoreEfi>(op, VariableKind::Efi);
  return DeclaredBy<efi::IfrVarStoreNameValue>(op, VariableKind::NameValue);
}

}  // namespace

void VarStoreBindings::BindVarStore(IfrOp op) {
  const VariableRecord declared = DeclaredVariable(op);
  const std::optional<VariableIndex> reusable = FindReusable(declared);
  const VariableIndex index = reusable ? *reusable : AppendVariableRecord(declared);

  VariableRecord& variable = Tables().variables[index];
  variable.owner = handle_;
  variable.kind = declared.kind;
  variable.varStoreId = declared.varStoreId;
  if (declared.kind != VariableKind::NameValue) variable.size = declared.size;
  bindings_.push_back({static_cast<efi::VarStoreId>(declared.varStoreId), index});
}

std::optional<VariableIndex> VarStoreBindings::FindReusable(const VariableRecord& declared) const {
  const bool nameValue = declared.kind == VariableKind::NameValue;
  for (VariableIndex index = 0; const VariableRecord* variable = GetVariableRecord(index); ++index) {
    if (variable->guid != declared.guid || (variable->kind == VariableKind::NameValue) != nameValue) continue;
    if (nameValue) {
      if (IsAvailable(*variable)) return index;
    } else if (variable->name == declared.name) {
      // Two instances of one driver each keep a varstore of their own; a UEFI variable exists only once.
      const bool shared = index == engine::kSetupVariable || engine::IsDirectEfiVariable(index, *variable);
      if (shared || variable->owner == handle_ || (!variable->owner && variable->size == declared.size)) return index;
    }
  }
  return std::nullopt;
}

void VarStoreBindings::BindQuestion(ControlRecord& control) const {
  const std::optional<VariableIndex> index = FindQuestionVariable(control.op);
  if (!index) {
    control.callbackVariable = DefaultVariable();
    return BindToPrivateStorage(control);
  }
  control.variable = *index;
  control.callbackVariable = *index;
  control.varOffset = GetQuestionVarOffset(control.op, Tables().variables[*index]);
}

std::optional<VariableIndex> VarStoreBindings::DefaultVariable() const {
  for (const Binding& binding : bindings_) {
    if (Tables().variables[binding.variable].kind == VariableKind::Buffer) return binding.variable;
  }
  return std::nullopt;
}

std::optional<VariableIndex> VarStoreBindings::FindQuestionVariable(IfrOp question) const {
  if (question.Is(efi::IfrOpcode::Ref)) return std::nullopt;
  const efi::VarStoreId id = question.As<efi::IfrQuestion>().varStoreId;
  for (const Binding& binding : bindings_) {
    if (binding.id != id) continue;
    const bool nameValue = Tables().variables[binding.variable].kind == VariableKind::NameValue;
    return nameValue ? NameValueVariable(binding.variable, question) : binding.variable;
  }
  return std::nullopt;
}

// Each name of a name/value store is a variable of its own. The first takes the store's record.
VariableIndex VarStoreBindings::NameValueVariable(VariableIndex store, IfrOp question) const {
  const auto header = question.As<efi::IfrQuestion>();
  VariableRecord named = Tables().variables[store];
  named.name = engine::GetHiiString(handle_, header.varOffsetOrName);
  named.varStoreId = header.varStoreId;
  named.size = static_cast<uint16_t>(GetQuestionStorageWidth(question));

  const std::optional<VariableIndex> index = FindVariable([&](const VariableRecord& variable) {
    return variable.kind == VariableKind::NameValue && variable.guid == named.guid && IsAvailable(variable) &&
           (variable.name.empty() || variable.name == named.name);
  });
  if (!index) return AppendVariableRecord(std::move(named));
  Tables().variables[*index] = std::move(named);
  return *index;
}

void VarStoreBindings::BindToPrivateStorage(ControlRecord& control) const {
  const size_t width = GetQuestionStorageWidth(control.op);
  if (width == 0) return;

  control.variable = PrivateVariable();
  VariableRecord& variable = Tables().variables[control.variable];
  auto& offsets = ModuleState<PrivateStorage>().offsetByQuestionAndWidth;
  const auto [place, isNew] = offsets.try_emplace({control.variable, control.questionId, width}, variable.size);
  if (isNew) variable.size = static_cast<uint16_t>(std::min<size_t>(variable.size + width, UINT16_MAX));
  control.varOffset = place->second;
}

VariableIndex VarStoreBindings::PrivateVariable() const {
  const std::optional<VariableIndex> existing = FindVariable([&](const VariableRecord& variable) {
    return variable.workingCopyOnly && variable.name.empty() && variable.guid == formSet_ && IsAvailable(variable);
  });
  const VariableIndex index =
      existing ? *existing : AppendVariableRecord({.guid = formSet_, .neverWritten = true, .workingCopyOnly = true});
  Tables().variables[index].owner = handle_;
  return index;
}

void AddFormSetSetupVariable(const Guid& formSet) {
  const bool present = FindVariable([&](const VariableRecord& variable) {
                         return variable.guid == formSet && (variable.name == u"Setup" || variable.name == u"setup");
                       }).has_value();
  if (!present) AppendVariableRecord({.guid = formSet, .name = u"Setup"});
}

void ReleaseVariables(efi::HiiHandle handle) {
  for (VariableRecord& variable : Tables().variables) {
    if (variable.owner == handle) variable.owner = nullptr;
  }
  // A shared variable goes back to a formset that still has a question in it.
  for (const auto& [key, question] : Tables().questionIndex) {
    VariableRecord* variable = GetVariableRecord(question->variable);
    if (variable && !variable->owner && GetControlStorageWidth(*question) != 0) variable->owner = question->handle;
  }
}

void ResetPrivateStorage() { ModuleState<PrivateStorage>() = {}; }

}  // namespace forms
