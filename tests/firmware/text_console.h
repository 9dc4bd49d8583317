// The output console: a grid of characters with attributes, and the board's switch between text and graphics.
#pragma once

#include "tests/firmware/service.h"
#include "uefi/platform/console_control.h"
#include "uefi/protocols/console.h"
#include "uefi/system_table.h"

namespace fake {

class TextConsole : public Single<TextConsole> {
 public:
  struct Size {
    size_t columns;
    size_t rows;
  };

  explicit TextConsole(efi::SystemTable& system);

  efi::ConsoleControl& control() { return control_; }
  Size size() const { return modes[mode_.mode]; }

  const std::u16string& Row(size_t row) const { return rows_[row]; }
  uint8_t AttributeAt(size_t column, size_t row) const { return attributes_[row][column]; }
  // Whether the text stands in one of the rows.
  bool Shows(std::u16string_view text) const;
  // The whole screen, for the message of a failing test.
  std::string Dump() const;

  std::vector<Size> modes = {{80, 25}, {80, 50}, {100, 31}};
  efi::ScreenMode screenMode = efi::ScreenMode::Text;
  std::vector<std::u16string> flashNotices;

 private:
  void NextRow();
  Status Reset(efi::Boolean) { return SetMode(0); }
  Status OutputString(const char16_t* text);
  Status TestString(const char16_t*) { return Status::Success; }
  Status QueryMode(size_t mode, size_t* columns, size_t* rows);
  Status SetMode(size_t mode);
  Status SetAttribute(size_t attribute);
  Status ClearScreen();
  Status SetCursorPosition(size_t column, size_t row);
  Status EnableCursor(efi::Boolean visible);
  Status GetScreenMode(efi::ScreenMode* mode, efi::Boolean* graphicsExists, efi::Boolean* inputLocked);
  Status SetScreenMode(efi::ScreenMode mode);
  Status NotifyFlashStart(const char16_t* tool);

  efi::SimpleTextOutputMode mode_{};
  efi::SimpleTextOutput output_;
  efi::ConsoleControl control_;
  std::vector<std::u16string> rows_;
  std::vector<Bytes> attributes_;
};

}  // namespace fake
