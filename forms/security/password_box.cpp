#include "forms/security/password_box.h"

#include <algorithm>

#include "engine/base/engine_state.h"
#include "engine/hooks/hooks.h"
#include "engine/post/boot_console.h"
#include "engine/post/console.h"
#include "engine/strings/hii_strings.h"
#include "engine/text/text_metrics.h"
#include "forms/text/text_input_box.h"
#include "forms/text/text_keys.h"
#include "uefi/log.h"

namespace forms {
namespace {

constexpr engine::CellAttribute kBoxColors = efi::TextAttribute(efi::TextColor::White, efi::TextColor::Blue);
constexpr engine::CellAttribute kFieldColors = efi::TextAttribute(efi::TextColor::Blue, efi::TextColor::LightGray);

constexpr int kIndent = 2;
constexpr int kTitleMargins = 6;
constexpr int kRowsBelowTitle = 4;

void TakeOverScreen() {
  const bool showsPicture = engine::IsConsoleInGraphicsMode() || engine::Engine().graphicalPostActive;
  engine::SwitchConsoleToText();
  engine::SetTextScreenSize(engine::ConsoleTextSize().value_or(engine::kSmallTextScreen));
  if (showsPicture) engine::ClearConsole();
  engine::FlushTextScreen();
}

void DrawField(const engine::SecretText& text, engine::TextPoint at) {
  const int width = static_cast<int>(text.capacity());
  engine::FillTextArea({at.column, at.row, width, 1}, kFieldColors);
  engine::DrawTextAt(at, MaskOf(text));
  engine::FlushTextRows(at.row, at.row);
  PlaceCursor(engine::TextPoint{at.column + std::min(static_cast<int>(text.view().size()), width - 1), at.row});
}

Status EditUntilDone(engine::SecretText& text, engine::TextPoint at) {
  for (;;) {
    const auto [scanCode, character] = WaitForTypedKey().key;
    if (scanCode == efi::ScanCode::Escape) return Status::Aborted;
    if (character == efi::kCharCarriageReturn) return Status::Success;
    if (character == efi::kCharBackspace) text.RemoveLast();
    if (IsPrintableAscii(character)) text.Append(character);
    if (character == 0 && scanCode == efi::ScanCode::None) engine::RunHook(engine::Hook::KeyRefused);
    DrawField(text, at);
  }
}

}  // namespace

engine::TextPoint DrawPasswordBox(efi::StringId title, int width) {
  if (efi::BootConsoleOverride* platform = engine::ConnectBootConsoleOverride()) {
    size_t column = 0;
    size_t row = 0;
    platform->DrawPasswordBox(title, width, &column, &row);
    return {static_cast<int>(column), static_cast<int>(row)};
  }

  TakeOverScreen();
  const engine::TextSize screen = engine::TextScreenSize();
  const std::u16string caption = engine::GetHiiString(engine::OwnHiiHandle(), title);
  width = std::max(width + 2 * kIndent, engine::GetTextColumns(caption) + kTitleMargins);
  width = std::min(width, screen.columns - 2);
  const int titleWidth = width - kIndent - 1;
  const int titleRows = std::max(static_cast<int>(engine::WordWrapText(caption, titleWidth).size()), 1);

  const engine::TextRect box{(screen.columns - width - 2) / 2, (screen.rows - kRowsBelowTitle - 1) / 2, width,
                             titleRows + kRowsBelowTitle};
  engine::FillTextArea(box, kBoxColors);
  engine::DrawBoxBorder(box);
  engine::DrawWrappedText({box.left + kIndent, box.top, titleWidth, titleRows}, caption);
  engine::FlushTextRows(box.top, box.LastRow());
  Log("password box shown: {}", caption);
  return {box.left + kIndent, box.top + titleRows + 1};
}

void ShowPasswordMessage(int width, Str message, engine::TextPoint at, AwaitEnter wait) {
  if (efi::BootConsoleOverride* platform = engine::ConnectBootConsoleOverride()) {
    platform->ShowPasswordMessage(width, static_cast<efi::StringId>(message), at.column, at.row,
                                  wait == AwaitEnter::Yes);
    return;
  }

  const std::u16string text = engine::GetHiiString(message);
  const engine::TextRect line{at.column, at.row, std::max(width, engine::GetTextColumns(text)), 1};
  engine::FillTextArea(line, kBoxColors);
  engine::DrawTextAt(at, text);
  engine::FlushTextRows(at.row, at.row);
  Log("password message: {}", text);
  if (wait == AwaitEnter::No) return;

  while (WaitForTypedKey().key.unicodeChar != efi::kCharCarriageReturn) {
  }
  engine::FillTextArea(line, kBoxColors);
  engine::MarkTextRowsDirty(at.row, at.row);
}

Status ReadMaskedPassword(engine::SecretText& text, engine::TextPoint at) {
  text.Clear();
  if (efi::BootConsoleOverride* platform = engine::ConnectBootConsoleOverride()) {
    return platform->ReadMaskedPassword(text.data(), text.capacity(), at.column, at.row);
  }

  DrawField(text, at);
  Log("password asked");
  const Status outcome = EditUntilDone(text, at);
  PlaceCursor(std::nullopt);
  ResetConsoleInput();
  if (Failed(outcome)) text.Clear();
  return outcome;
}

int ColumnsOf(Str text) { return engine::GetTextColumns(engine::GetHiiString(text)); }

}  // namespace forms
