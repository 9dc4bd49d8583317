// The boot console services, which the setup driver offers to the boot manager and to other drivers, and the override
// through which a platform can take some of them over.
#pragma once

#include "uefi/platform/boot_console_types.h"
#include "uefi/platform/oem_badging.h"
#include "uefi/protocols/graphics_output.h"
#include "uefi/system_table.h"

namespace efi {

// The services that the override, or the graphical setup, can stand in for.
using MessageBoxService = Status(EFIAPI*)(const char16_t* title, const char16_t* message, BoxType type,
                                          uint8_t* answer);
using InitProgressBoxService = Status(EFIAPI*)(size_t x, size_t y, size_t width, size_t height, size_t steps);
using UpdateProgressBoxService = Status(EFIAPI*)();
using EngineStateService = uint32_t(EFIAPI*)(uint64_t, uint64_t, uint64_t, uint64_t);
using TextBoxService = Status(EFIAPI*)(const char16_t* title, const char16_t* message, size_t seconds, Event* timer);
using PostMenuService = Status(EFIAPI*)(HiiHandle strings, StringId title, StringId help, PostMenuItem* items,
                                        uint16_t count, uint16_t* selection);
using MessageBoxExService = Status(EFIAPI*)(const char16_t* title, const char16_t* message, const char16_t* legend,
                                            uint32_t flags, BoxType type, const StringId* buttons, size_t buttonCount,
                                            const HotKey* hotKeys, size_t hotKeyCount, uint8_t* answer,
                                            HotKey* pressed);
using InfoBoxService = Status(EFIAPI*)(InfoBoxAction action, const char16_t* title, const char16_t* message,
                                       const char16_t* legend, size_t percent, void** box, HotKey* pressed);
using SelectionMenuService = Status(EFIAPI*)(HiiHandle strings, StringId title, InputFieldItem* fields, uint16_t count,
                                             InputValidator validator);

struct BootConsoleServices {
  static constexpr Guid kGuid = "8A91B1E1-56C7-4ADC-ABEB-1C2CA1729EFF"_guid;
  static constexpr size_t kTextAtCursorMode = 1;

  Status(EFIAPI* RunPostSetupAndBoot)();
  Status(EFIAPI* DisplayPostMessage)(const char16_t* text);
  Status(EFIAPI* DisplayPostTextAtCursor)(const char16_t* text, size_t mode);
  Status(EFIAPI* DrawPostTextAt)(const char16_t* text, int64_t x, int64_t y, Placement placement, BltPixel foreground,
                                 BltPixel background);
  MessageBoxService ShowMessageBox;
  Status(EFIAPI* SwitchToTextPostScreen)();
  Status(EFIAPI* SetPostCursorPosition)(size_t column, size_t row);
  Status(EFIAPI* GetPostCursorPosition)(size_t* column, size_t* row);
  InitProgressBoxService InitProgressBox;
  UpdateProgressBoxService UpdateProgressBox;
  EngineStateService GetEngineState;
  TextBoxService DisplayTextBox;
  Status(EFIAPI* SetPostTextAttribute)(uint8_t attribute);
  PostMenuService ShowPostMenu;
  MessageBoxExService ShowMessageBoxEx;
  InfoBoxService ShowInfoBox;
  Status(EFIAPI* GetPostTextAttribute)(uint8_t* attribute);
  SelectionMenuService ShowSelectionMenu;
};
static_assert(sizeof(BootConsoleServices) == 18 * sizeof(void*));

// What the override is given the addresses of.
enum class EngineData : uint32_t {
  HiiHandle = 0,
  Languages = 3,  // A pointer to the first LanguageEntry, and the count.
  GraphicsOutput = 4,
  State = 5,
  GraphicalPostActive = 6,
  Flags = 7,
  DisabledBootMarker = 8,
  DisabledDriverMarker = 9,
  BootLogoTable = 12,
  BootLogoTableKey = 13,
};

struct LanguageEntry {
  const char* code;
  const char16_t* wideCode;
  const char16_t* name;
  StringId nameToken;
};

enum class PasswordPrompt : uint32_t { PowerOn, Setup };

struct BootConsoleOverride {
  static constexpr Guid kGuid = "113FD31A-BE8B-418B-B034-7EAFE5C60C99"_guid;

  MessageBoxService ShowMessageBox;
  InitProgressBoxService InitProgressBox;
  UpdateProgressBoxService UpdateProgressBox;
  EngineStateService GetEngineState;
  TextBoxService DisplayTextBox;
  PostMenuService ShowPostMenu;
  MessageBoxExService ShowMessageBoxEx;
  InfoBoxService ShowInfoBox;
  SelectionMenuService ShowSelectionMenu;
  Status(EFIAPI* ReadMaskedPassword)(char16_t* text, size_t maxLength, size_t column, size_t row);
  void(EFIAPI* DrawPasswordBox)(StringId title, size_t width, size_t* column, size_t* row);
  void(EFIAPI* ShowPasswordMessage)(size_t width, StringId message, size_t column, size_t row, Boolean wait);
  Status(EFIAPI* Init)(Handle image, SystemTable* systemTable);
  UnusedService unused13;
  Status(EFIAPI* SetEngineData)(EngineData which, Boolean set, void* first, void* second);
  // Returns the access level that it grants.
  uint32_t(EFIAPI* PromptForPassword)(PasswordPrompt prompt, size_t* tries, size_t reserved);
};
static_assert(offsetof(BootConsoleOverride, ReadMaskedPassword) == 0x48 && sizeof(BootConsoleOverride) == 0x80);

}  // namespace efi
