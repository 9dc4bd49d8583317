#include "forms/browser/form_browser.h"

#include <algorithm>
#include <map>

#include "engine/boot/boot_options.h"
#include "engine/post/boot_console.h"
#include "engine/post/post_screen.h"
#include "engine/variables/config_strings.h"
#include "engine/variables/driver_call.h"
#include "engine/variables/variables.h"
#include "forms/browser/setup_run.h"
#include "forms/ifr/hii_parse.h"
#include "forms/ifr/package_changes.h"
#include "forms/tables/form_tables.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"

namespace forms {
namespace {

Status RefuseNestedSetup() {
  uint8_t answer = 0;
  engine::BootConsole().ShowMessageBox(u"SendForm Unsupported", u"SendForm is not supported from within setup.",
                                       efi::BoxType::Ok, &answer);
  return Status::Unsupported;
}

// The caller may have raised the priority, but the keyboard and the pointer need their timers to run.
Status RunSetupAtApplicationLevel() {
  const ApplicationTpl lowered;
  if (efi::SimpleTextInput* keys = SystemTable().conIn) keys->Reset(keys, false);
  engine::StopPostKeyPolling();
  return RunSetup();
}

Status ShowFormSets(const efi::HiiHandle* handles, size_t count, const Guid* formSet) {
  if (!handles || count == 0) return Status::InvalidParameter;
  engine::EnsurePostScreenStarted();

  SendFormScope scope;
  std::copy_if(handles, handles + count, std::back_inserter(scope.handles), HasFormPackage);
  if (scope.handles.empty()) return Status::NotFound;
  if (formSet) scope.formSet = *formSet;

  if (!engine::WorkingVariablesLoaded()) TRY(engine::LoadWorkingVariables());
  SetSendFormScope(std::move(scope));
  const Status status = RunSetupAtApplicationLevel();
  SetSendFormScope(std::nullopt);
  return status;
}

Status EFIAPI SendForm(efi::FormBrowser2*, const efi::HiiHandle* handles, size_t count, const Guid* formSet,
                       efi::FormId, const efi::ScreenDescriptor*, efi::BrowserActionRequest* request) {
  if (IsSetupRunning()) return RefuseNestedSetup();

  const Status status = ShowFormSets(handles, count, formSet);
  const bool resetRequired = std::exchange(engine::Changes().resetRequired, false);
  if (request) *request = resetRequired ? efi::BrowserActionRequest::Reset : efi::BrowserActionRequest::None;
  DiscardPendingPackageNotifications();
  return status;
}

// Two instances of a driver declare the same variable; the one that is being called means its own.
Result<VariableIndex> FindBrowserVariable(const Guid& guid, const char16_t* name, efi::HiiHandle caller) {
  Result<VariableIndex> found = Status::NotFound;
  const auto& variables = Tables().variables;
  for (VariableIndex index = 0; name && index < variables.size(); ++index) {
    const VariableRecord& variable = variables[index];
    if (variable.kind != VariableKind::Buffer || variable.guid != guid || variable.name != name) continue;
    if (caller && variable.owner == caller) return index;
    found = index;
  }
  return found;
}

// The working copy may be shorter than the varstore, as when it holds only the defaults of the questions.
Result<Buffer> CopyWorkingVariable(VariableIndex index, const VariableRecord& variable) {
  const ByteSpan working = engine::WorkingVariables()[index];
  Buffer copy = TRY(Buffer::Allocate(std::max<size_t>(working.size(), variable.size)));
  CopyBytes(copy.span(), working);
  return copy;
}

// The routing's answer follows from the request and the block alone, and a driver asks for the same store in one
// callback after another while nothing changes it. Such a request is answered with the text that the routing gave.
struct BrowserAnswer {
  Guid guid;
  std::u16string name;
  uint16_t size = 0;
  Buffer path;
  Buffer block;
  std::u16string text;

  bool Answers(const VariableRecord& variable, ByteSpan pathAsked, ByteSpan value) const {
    return guid == variable.guid && name == variable.name && size == variable.size && SameBytes(path, pathAsked) &&
           SameBytes(block, value);
  }
};

using BrowserAnswers = std::map<VariableIndex, BrowserAnswer>;

// The variable as a configuration, without its header.
Result<std::u16string> BlockToConfigForBrowser(VariableIndex index, const VariableRecord& variable, ByteSpan value) {
  auto* routing = Locate<efi::HiiConfigRouting>();
  if (!routing) return Status::NotFound;
  const DevicePath path = TRY(engine::ConfigPathOfVariable(variable));
  BrowserAnswers& answers = ModuleState<BrowserAnswers>();
  const auto known = answers.find(index);
  if (known != answers.end() && known->second.Answers(variable, path.bytes(), value)) return known->second.text;

  std::u16string request = engine::BuildConfigHeader(variable, path);
  const size_t bodyStart = request.size() + 1;
  engine::AppendOffsetWidth(request, 0, variable.size);

  char16_t* results = nullptr;
  const char16_t* progress = nullptr;
  TRY(routing->BlockToConfig(routing, request.c_str(), value.data(), value.size(), &results, &progress));
  const PoolPtr<char16_t> owner(results);
  const std::u16string_view configuration = results ? results : u"";
  if (configuration.size() < bodyStart) return Status::NotFound;
  std::u16string text(configuration.substr(bodyStart));
  // Short of memory, the next request goes to the routing again.
  Result<Buffer> pathCopy = Buffer::Copy(path.bytes()), block = Buffer::Copy(value);
  answers.erase(index);
  if (pathCopy && block)
    answers[index] = {variable.guid, variable.name, variable.size, *std::move(pathCopy), *std::move(block), text};
  return text;
}

Status ReturnText(const std::u16string& text, char16_t* results, size_t& size) {
  const size_t needed = (text.size() + 1) * sizeof(char16_t);
  if (std::exchange(size, needed) < needed) return Status::BufferTooSmall;
  std::copy_n(text.c_str(), text.size() + 1, results);
  return Status::Success;
}

Status ApplyBrowserResults(VariableIndex index, MutableByteSpan value, const char16_t* results) {
  if (!results) return Status::InvalidParameter;
  TRY(engine::ApplyConfigBlocks(results, value));

  const std::optional<uint16_t> group = engine::CurrentBbsGroupOption();
  const bool groupIsGone =
      index == engine::kLegacyDevOrderVariable && !(group && engine::FindBootOptionByNumber(*group));
  return groupIsGone ? Status::Success : engine::SetVariableValue(index, 0, value);
}

Status EFIAPI BrowserCallback(efi::FormBrowser2*, size_t* size, char16_t* results, efi::Boolean retrieve,
                              const Guid* guid, const char16_t* name) {
  const std::optional<engine::DriverCall> call = engine::CurrentDriverCall();
  if (!call) return Status::Unsupported;
  if (!size || (*size != 0 && !results)) return Status::InvalidParameter;

  std::optional<VariableIndex> index = call->variable;
  if (guid) index = TRY(FindBrowserVariable(*guid, name, call->handle));
  if (!index) return Status::NotFound;
  const VariableRecord* variable = GetVariableRecord(*index);
  if (!variable) return Status::Success;
  // A driver sees and changes only the variables of its own forms.
  if (call->handle && variable->owner != call->handle) return Status::NotFound;
  if (variable->kind == VariableKind::Efi) return Status::InvalidParameter;
  if (engine::WorkingVariables()[*index].empty()) return Status::Success;
  if (variable->kind == VariableKind::NameValue) return Status::Unsupported;

  Buffer value = TRY(CopyWorkingVariable(*index, *variable));
  if (!retrieve) return ApplyBrowserResults(*index, value.span(), results);
  return ReturnText(TRY(BlockToConfigForBrowser(*index, *variable, value)), results, *size);
}

struct FormBrowser {
  efi::FormBrowser2 interface { SendForm, BrowserCallback };
};

}  // namespace

efi::FormBrowser2& FormBrowser2Interface() { return ModuleState<FormBrowser>().interface; }

void ForgetBrowserAnswers() { ModuleState<BrowserAnswers>().clear(); }

void UninstallFormBrowser2() {
  const std::vector<efi::Handle> handles = HandlesWith(efi::FormBrowser2::kGuid);
  if (handles.empty()) return;
  BootServices().UninstallProtocolInterface(handles.front(), &efi::FormBrowser2::kGuid,
                                            ProtocolOn<efi::FormBrowser2>(handles.front()));
}

}  // namespace forms
