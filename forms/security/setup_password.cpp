#include "forms/security/setup_password.h"

#include <algorithm>

#include "engine/base/announce.h"
#include "engine/hooks/hooks.h"
#include "engine/post/post_screen.h"
#include "engine/variables/variables.h"
#include "forms/security/password_box.h"
#include "forms/text/text_keys.h"
#include "uefi/log.h"

namespace forms {
namespace {

using engine::AccessLevel;

constexpr Guid kPromptStartsEvent = "073E7E01-2611-4E85-B896-A3B6767CBA00"_guid;
constexpr Guid kAdministratorGrantedEvent = "541D5A75-95EE-43C7-9E5D-2394DC486249"_guid;
constexpr Guid kUserGrantedEvent = "AB1404CA-4801-4208-98BF-30D521DAD4D3"_guid;
constexpr Guid kAllTriesFailedEvent = "D69240C0-DD40-4F2D-9863-4848DA6E615F"_guid;
constexpr Guid kPromptEndsEvent = "B9B038B0-E2B6-4AAB-9435-4165ECFED032"_guid;

constexpr uint32_t kVerifyingPasswordCode = 0x03051006;
constexpr uint32_t kInvalidPasswordCode = 0x03051001;

constexpr int kFieldWidth = engine::kMaxPasswordLength;

AccessLevel AskUntilGranted(size_t tries, engine::TextPoint field) {
  engine::SecretText typed(engine::kMaxPasswordLength);
  while (tries > 0) {
    if (ReadMaskedPassword(typed, field) == Status::Aborted) continue;
    if (const AccessLevel level = engine::CheckSetupPassword(typed.view()); level != AccessLevel::None) return level;
    if (--tries > 0) ShowPasswordMessage(kFieldWidth, Str::InvalidPassword, field, AwaitEnter::Yes);
  }
  return AccessLevel::None;
}

void Grant(AccessLevel level) {
  engine::ClearTextScreen();
  engine::FlushTextScreen();
  engine::SetSystemAccessLevel(level);
  engine::SignalGuidEvent(level == AccessLevel::Administrator ? kAdministratorGrantedEvent : kUserGrantedEvent);
  Log("access granted: {}", level == AccessLevel::Administrator ? "administrator" : "user");
}

void Refuse(engine::TextPoint field) {
  engine::SignalGuidEvent(kAllTriesFailedEvent);
  engine::ReportStatusCode(efi::StatusCodeType::MajorError, kInvalidPasswordCode);
  ShowPasswordMessage(kFieldWidth, Str::InvalidPassword, field, AwaitEnter::No);
  Log("access refused");
}

}  // namespace

AccessLevel PromptForSetupPassword(size_t tries) {
  engine::SignalGuidEvent(kPromptStartsEvent);
  engine::ReportStatusCode(efi::StatusCodeType::Progress, kVerifyingPasswordCode);
  // A hot key that was pressed before the prompt came up still counts.
  engine::RunKeyPollHook();
  ResetConsoleInput();

  const auto pause = engine::PausePostKeyPolling();
  const engine::SavedTextScreen saved;
  const engine::TextPoint field = DrawPasswordBox(static_cast<efi::StringId>(Str::EnterPassword),
                                                  std::max(kFieldWidth, ColumnsOf(Str::InvalidPassword)));
  const AccessLevel level = AskUntilGranted(tries, field);
  if (level == AccessLevel::None) {
    Refuse(field);
  } else {
    Grant(level);
  }
  engine::SignalGuidEvent(kPromptEndsEvent);
  return level;
}

bool IsPasswordControlSet(const ControlRecord& control) {
  return engine::GetVariableAs<char16_t>(control.variable, control.varOffset).ValueOr(0) != 0;
}

}  // namespace forms
