// The records that other drivers pass to the boxes and menus of the boot console services.
#pragma once

#include "uefi/protocols/console.h"
#include "uefi/protocols/hii.h"

namespace efi {

// The low nibble chooses the buttons. A caller may add the message's alignment (0 centred, 1 left, 2 right) in the
// high nibble.
enum class BoxType : uint8_t { NoButtons, Ok, OkCancel, YesNo, Custom, Progress };

inline constexpr size_t kMaxCustomButtons = 4;

// The answer of a message box is the index of the chosen button. Esc gives the second, whatever the buttons are.
inline constexpr uint8_t kFirstButton = 0;
inline constexpr uint8_t kSecondButton = 1;

// The flags of the extended message box are one of these, and optionally kBoxClearsScreen.
enum class BoxColor : uint8_t { Normal, Information, Question, Success, Warning, Error, Notice, Remark };
inline constexpr uint32_t kBoxClearsScreen = 0x1000;

enum class InfoBoxAction : uint32_t { Open = 1, Update, Close };

struct HotKey {
  ScanCode scanCode;
  char16_t unicodeChar;
  uint32_t shiftState;

  friend constexpr bool operator==(const HotKey&, const HotKey&) = default;
};
static_assert(sizeof(HotKey) == 8);

enum class MenuItemKind : uint8_t {
  Normal,
  Disabled,  // Shown, but cannot be chosen.
  Hidden,    // Its hot key chooses it without moving the selection.
  AbortKey,  // Hidden; its hot key ends the menu in the place of Esc.
};

struct PostMenuItem {
  static constexpr StringId kSeparator = 0;
  static constexpr StringId kPlaceholder = 1;  // Keeps a position in the caller's array without being shown.

  // The position counts the shown items first, then the hidden ones.
  using Callback = void(EFIAPI*)(uint64_t userData, void* menu, uint16_t* position);

  StringId label;
  uint16_t unused1;
  HotKey hotKey;
  uint32_t unused2;
  Callback callback;  // Without one, choosing the item ends the menu.
  uint64_t userData;
  MenuItemKind kind;

  bool IsHidden() const { return kind == MenuItemKind::Hidden || kind == MenuItemKind::AbortKey; }
};
static_assert(offsetof(PostMenuItem, callback) == 16 && sizeof(PostMenuItem) == 40);

enum class InputKind : uint8_t { Anything, Digits, Letters, LettersAndDigits, Validated };

struct InputFieldItem {
  StringId prompt;
  uint8_t maxLength;
  InputKind kind;
  Boolean masked;
  char16_t* text;  // In and out; has room for maxLength characters and a NUL.
};
static_assert(offsetof(InputFieldItem, text) == 8 && sizeof(InputFieldItem) == 16);

// Decides whether a field of the kind Validated takes a character.
using InputValidator = Boolean(EFIAPI*)(size_t field, char16_t character, const char16_t* text);

}  // namespace efi
