// The text consoles: Simple Text Input, Simple Text Input Ex and Simple Text Output.
#pragma once

#include "uefi/types.h"

namespace efi {

enum class ScanCode : uint16_t {
  None,
  Up,
  Down,
  Right,
  Left,
  Home,
  End,
  Insert,
  Delete,
  PageUp,
  PageDown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Escape,
};

inline constexpr char16_t kCharBackspace = u'\b';
inline constexpr char16_t kCharTab = u'\t';
inline constexpr char16_t kCharLineFeed = u'\n';
inline constexpr char16_t kCharCarriageReturn = u'\r';

struct InputKey {
  ScanCode scanCode;
  char16_t unicodeChar;
};
static_assert(sizeof(InputKey) == 4);

inline constexpr uint32_t kShiftStateValid = 0x80000000;
inline constexpr uint32_t kRightShiftPressed = 0x001;
inline constexpr uint32_t kLeftShiftPressed = 0x002;
inline constexpr uint32_t kRightControlPressed = 0x004;
inline constexpr uint32_t kLeftControlPressed = 0x008;
inline constexpr uint32_t kRightAltPressed = 0x010;
inline constexpr uint32_t kLeftAltPressed = 0x020;
inline constexpr uint32_t kRightLogoPressed = 0x040;
inline constexpr uint32_t kLeftLogoPressed = 0x080;
inline constexpr uint32_t kMenuKeyPressed = 0x100;
inline constexpr uint32_t kSysReqPressed = 0x200;

inline constexpr uint8_t kToggleStateValid = 0x80;
inline constexpr uint8_t kKeyStateExposed = 0x40;
inline constexpr uint8_t kScrollLockActive = 0x01;
inline constexpr uint8_t kNumLockActive = 0x02;
inline constexpr uint8_t kCapsLockActive = 0x04;

struct KeyData {
  InputKey key;
  uint32_t shiftState;
  uint8_t toggleState;
};
static_assert(sizeof(KeyData) == 12);

struct SimpleTextInput {
  static constexpr Guid kGuid = "387477C1-69C7-11D2-8E39-00A0C969723B"_guid;

  Status(EFIAPI* Reset)(SimpleTextInput* self, Boolean extendedVerification);
  Status(EFIAPI* ReadKeyStroke)(SimpleTextInput* self, InputKey* key);
  Event waitForKey;
};

struct SimpleTextInputEx {
  static constexpr Guid kGuid = "DD9E7534-7762-4698-8C14-F58517A625AA"_guid;
  using KeyNotify = Status(EFIAPI*)(KeyData* key);

  Status(EFIAPI* Reset)(SimpleTextInputEx* self, Boolean extendedVerification);
  Status(EFIAPI* ReadKeyStrokeEx)(SimpleTextInputEx* self, KeyData* key);
  Event waitForKeyEx;
  Status(EFIAPI* SetState)(SimpleTextInputEx* self, const uint8_t* toggleState);
  Status(EFIAPI* RegisterKeyNotify)(SimpleTextInputEx* self, const KeyData* key, KeyNotify notify, void** handle);
  Status(EFIAPI* UnregisterKeyNotify)(SimpleTextInputEx* self, void* handle);
};

enum class TextColor : uint8_t {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGray,
  DarkGray,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
};

constexpr uint8_t TextAttribute(TextColor foreground, TextColor background) {
  return static_cast<uint8_t>(static_cast<uint8_t>(foreground) | static_cast<uint8_t>(background) << 4);
}

struct SimpleTextOutputMode {
  int32_t maxMode;
  int32_t mode;
  int32_t attribute;
  int32_t cursorColumn;
  int32_t cursorRow;
  Boolean cursorVisible;
};

struct SimpleTextOutput {
  static constexpr Guid kGuid = "387477C2-69C7-11D2-8E39-00A0C969723B"_guid;

  Status(EFIAPI* Reset)(SimpleTextOutput* self, Boolean extendedVerification);
  Status(EFIAPI* OutputString)(SimpleTextOutput* self, const char16_t* text);
  Status(EFIAPI* TestString)(SimpleTextOutput* self, const char16_t* text);
  Status(EFIAPI* QueryMode)(SimpleTextOutput* self, size_t mode, size_t* columns, size_t* rows);
  Status(EFIAPI* SetMode)(SimpleTextOutput* self, size_t mode);
  Status(EFIAPI* SetAttribute)(SimpleTextOutput* self, size_t attribute);
  Status(EFIAPI* ClearScreen)(SimpleTextOutput* self);
  Status(EFIAPI* SetCursorPosition)(SimpleTextOutput* self, size_t column, size_t row);
  Status(EFIAPI* EnableCursor)(SimpleTextOutput* self, Boolean visible);
  SimpleTextOutputMode* mode;
};
static_assert(sizeof(SimpleTextOutput) == 80);

}  // namespace efi
