#include "tests/firmware/text_console.h"

#include <algorithm>

#include "uefi/protocol.h"
#include "uefi/text.h"

namespace fake {

TextConsole::TextConsole(efi::SystemTable& system)
    : output_{Service<&TextConsole::Reset>::Member,        Service<&TextConsole::OutputString>::Member,
              Service<&TextConsole::TestString>::Member,   Service<&TextConsole::QueryMode>::Member,
              Service<&TextConsole::SetMode>::Member,      Service<&TextConsole::SetAttribute>::Member,
              Service<&TextConsole::ClearScreen>::Member,  Service<&TextConsole::SetCursorPosition>::Member,
              Service<&TextConsole::EnableCursor>::Member, &mode_},
      control_{Service<&TextConsole::GetScreenMode>::Member, Service<&TextConsole::SetScreenMode>::Member,
               Service<&TextConsole::NotifyFlashStart>::Member} {
  SetAttribute(efi::TextAttribute(efi::TextColor::LightGray, efi::TextColor::Black));
  SetMode(0);
  system.conOut = system.stdErr = &output_;
  system.consoleOutHandle = system.standardErrorHandle = *InstallProtocol(control_, *InstallProtocol(output_));
}

bool TextConsole::Shows(std::u16string_view text) const {
  return std::any_of(rows_.begin(), rows_.end(), [&](const std::u16string& row) { return row.find(text) != row.npos; });
}

std::string TextConsole::Dump() const {
  std::string screen;
  for (const std::u16string& row : rows_) screen += ToUtf8(row) + '\n';
  return screen;
}

void TextConsole::NextRow() {
  if (static_cast<size_t>(mode_.cursorRow) + 1 < size().rows) {
    ++mode_.cursorRow;
    return;
  }
  rows_.erase(rows_.begin());
  rows_.emplace_back(size().columns, u' ');
  attributes_.erase(attributes_.begin());
  attributes_.emplace_back(size().columns, mode_.attribute);
}

Status TextConsole::OutputString(const char16_t* text) {
  for (const char16_t character : std::u16string_view(text)) {
    if (character == efi::kCharCarriageReturn) {
      mode_.cursorColumn = 0;
    } else if (character == efi::kCharLineFeed) {
      NextRow();
    } else if (character == efi::kCharBackspace) {
      mode_.cursorColumn = std::max(0, mode_.cursorColumn - 1);
    } else {
      rows_[mode_.cursorRow][mode_.cursorColumn] = character;
      attributes_[mode_.cursorRow][mode_.cursorColumn] = mode_.attribute;
      if (static_cast<size_t>(++mode_.cursorColumn) == size().columns) OutputString(u"\r\n");
    }
  }
  return Status::Success;
}

Status TextConsole::QueryMode(size_t mode, size_t* columns, size_t* rows) {
  if (mode >= modes.size()) return Status::Unsupported;
  *columns = modes[mode].columns;
  *rows = modes[mode].rows;
  return Status::Success;
}

Status TextConsole::SetMode(size_t mode) {
  if (mode >= modes.size()) return Status::Unsupported;
  mode_.maxMode = modes.size();
  mode_.mode = mode;
  return ClearScreen();
}

Status TextConsole::SetAttribute(size_t attribute) {
  mode_.attribute = attribute;
  return Status::Success;
}

Status TextConsole::ClearScreen() {
  rows_.assign(size().rows, std::u16string(size().columns, u' '));
  attributes_.assign(size().rows, Bytes(size().columns, mode_.attribute));
  return SetCursorPosition(0, 0);
}

Status TextConsole::SetCursorPosition(size_t column, size_t row) {
  if (column >= size().columns || row >= size().rows) return Status::Unsupported;
  mode_.cursorColumn = column;
  mode_.cursorRow = row;
  return Status::Success;
}

Status TextConsole::EnableCursor(efi::Boolean visible) {
  mode_.cursorVisible = visible;
  return Status::Success;
}

Status TextConsole::GetScreenMode(efi::ScreenMode* mode, efi::Boolean* graphicsExists, efi::Boolean* inputLocked) {
  *mode = screenMode;
  if (graphicsExists) *graphicsExists = true;
  if (inputLocked) *inputLocked = false;
  return Status::Success;
}

Status TextConsole::SetScreenMode(efi::ScreenMode mode) {
  screenMode = mode;
  return Status::Success;
}

Status TextConsole::NotifyFlashStart(const char16_t* tool) {
  flashNotices.emplace_back(tool);
  return Status::Success;
}

}  // namespace fake
