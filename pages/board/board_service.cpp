#include "pages/board/board_service.h"

#include "engine/base/announce.h"
#include "engine/base/engine_state.h"
#include "engine/hooks/hooks.h"
#include "engine/post/boot_console.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/default_sets.h"
#include "engine/variables/variables.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/setup_data_format.h"
#include "pages/dialogs/edit_box_dialog.h"
#include "pages/screen_stack.h"
#include "pages/tools/profile_page.h"
#include "pages/working_settings.h"
#include "uefi/byte_writer.h"
#include "uefi/platform/board_service.h"
#include "uefi/protocol.h"
#include "ui/redraw_manager.h"

namespace pages {
namespace {

using forms::StoredVariable;

constexpr uint8_t kNoAnswer = 255;

struct BoardServiceState {
  efi::BoardService protocol{};
  Installation installation;
  // As they were last handed out.
  std::vector<efi::WorkingCopy> workingCopies;
  Bytes records;
};

// The protocol stays installed after setup has been left.
bool IsInterfaceShown() { return ui::GetRedrawManager().GetDesktop() != nullptr; }

StoredVariable ToStored(const forms::VariableRecord& variable) {
  StoredVariable stored{};
  stored.guid = variable.guid;
  for (size_t i = 0; i < variable.name.size() && i + 1 < std::size(stored.name); ++i) stored.name[i] = variable.name[i];
  stored.attributes = variable.attributes;
  stored.varStoreId = variable.varStoreId;
  if (variable.neverWritten) stored.flags |= StoredVariable::kNeverWritten;
  if (variable.workingCopyOnly) stored.flags |= StoredVariable::kWorkingCopyOnly;
  if (variable.kind == forms::VariableKind::Efi) stored.flags |= StoredVariable::kEfi;
  if (variable.kind == forms::VariableKind::NameValue) stored.flags |= StoredVariable::kNameValue;
  stored.owner = reinterpret_cast<uintptr_t>(variable.owner);
  stored.size = variable.size;
  return stored;
}

Status EFIAPI GetSetupVariableTables(efi::SetupVariableTables* tables) {
  if (!tables) return Status::InvalidParameter;
  auto& state = ModuleState<BoardServiceState>();
  const auto& variables = forms::Tables().variables;
  const auto count = static_cast<uint32_t>(variables.size());

  ByteWriter records;
  records.U32(count);
  state.workingCopies.clear();
  for (uint32_t index = 0; index < count; ++index) {
    records.U32((1 + count) * sizeof(uint32_t) + index * sizeof(StoredVariable));
    const MutableByteSpan value = engine::WorkingVariables()[index];
    state.workingCopies.push_back({value.data(), value.size()});
  }
  for (const forms::VariableRecord& variable : variables) records.Write(ToStored(variable));
  state.records.assign(records.span().begin(), records.span().end());
  *tables = {state.workingCopies.data(), state.records.data()};
  return Status::Success;
}

Status EFIAPI WriteVariableByIndex(uint32_t index, const void* data, size_t size) {
  if (!data && size != 0) return Status::InvalidParameter;
  return engine::WriteVariableByIndex(index, ByteSpanAt(data, size));
}

void* EFIAPI ReadVariableByIndex(uint32_t index, size_t* size) {
  const Result<Buffer> value = engine::ReadVariableByIndex(index);
  PoolPtr<uint8_t> copy = value ? CopyToPool(*value) : nullptr;
  if (size) *size = copy ? value->size() : 0;
  return copy.release();
}

uint8_t EFIAPI ShowMessageBoxByStringIds(const efi::MessageBoxStrings* request, uint8_t type) {
  if (!request) return kNoAnswer;
  const std::u16string title = engine::GetStringWithLanguageFallback(request->strings, request->title).ValueOr({});
  const std::u16string message = engine::GetStringWithLanguageFallback(request->strings, request->message).ValueOr({});
  uint8_t answer = 0;
  const Status status =
      engine::BootConsole().ShowMessageBox(title.c_str(), message.c_str(), static_cast<efi::BoxType>(type), &answer);
  return Failed(status) ? kNoAnswer : answer;
}

Status EFIAPI FindWorkingCopy(const char16_t* name, const Guid* vendor, void** buffer, size_t* size) {
  if (!name || !vendor || !buffer || !size) return Status::InvalidParameter;
  const MutableByteSpan value = FindSetupVariableByName(name, *vendor);
  if (value.empty()) return Status::NotFound;
  *buffer = value.data();
  *size = value.size();
  return Status::Success;
}

// The word's bits would say which of "+" and "-" committed a text as Enter does. In a text both keys are characters,
// so no key commits one and no bit is ever set.
constexpr uint64_t kNoStepKey = 0;

uint64_t EFIAPI GetBoardServiceState() { return kNoStepKey; }
Status EFIAPI ReturnZero() { return Status::Success; }

void* EFIAPI RunEditBoxDialogService(efi::HiiHandle strings, efi::StringId title, efi::StringId prompt, char16_t* text,
                                     size_t maxLength) {
  if (text && IsInterfaceShown()) RunEditBoxDialog(strings, title, prompt, text, maxLength);
  return nullptr;
}

Status EFIAPI LaunchOcProfilePageService(efi::ProfileCodec codec) {
  if (!codec) return Status::InvalidParameter;
  return IsInterfaceShown() ? LaunchOcProfilePage(codec) : Status::NotReady;
}

void EFIAPI LoadStandardDefaultsService() {
  if (!IsInterfaceShown()) return;
  engine::RunLoadDefaultsHook(engine::StdDefaultVariables());
  RefreshTopScreen();
}

}  // namespace

void InstallBoardServiceProtocol() {
  auto& state = ModuleState<BoardServiceState>();
  if (!state.installation) {
    state.protocol = {GetSetupVariableTables,
                      WriteVariableByIndex,
                      ReadVariableByIndex,
                      ShowMessageBoxByStringIds,
                      FindWorkingCopy,
                      GetBoardServiceState,
                      ReturnZero,
                      RunEditBoxDialogService,
                      LaunchOcProfilePageService,
                      LoadStandardDefaultsService};
    state.installation = Installation::Make(state.protocol, engine::Engine().protocolHandle).ValueOr({});
  }
  engine::SignalGuidEvent(efi::kBoardServiceReadyEvent);
}

}  // namespace pages
