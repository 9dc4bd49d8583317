#include "engine/hooks/default_handlers.h"

#include <algorithm>

#include "engine/base/contains.h"
#include "engine/boot/boot_flow_table.h"
#include "engine/boot/boot_now.h"
#include "forms/tables/form_tables.h"
#include "uefi/platform/board_forms.h"
#include "uefi/text.h"

namespace engine {
namespace {

using efi::ScanCode;
using efi::TextColor;

struct KeyBinding {
  KeyCombination key;
  KeyAction action;
};

constexpr KeyBinding kKeyBindings[] = {
    {{.character = efi::kCharCarriageReturn}, KeyAction::Enter},
    {{.character = efi::kCharTab}, KeyAction::Tab},
    {{.character = efi::kCharTab, .shiftState = kEitherShift}, KeyAction::ShiftTab},
    {{.character = efi::kCharBackspace}, KeyAction::Backspace},
    {{.character = u'-'}, KeyAction::Minus},
    {{.character = u' '}, KeyAction::Space},
    {{.character = u'+'}, KeyAction::Plus},
    {{ScanCode::Left}, KeyAction::Left},
    {{ScanCode::Right}, KeyAction::Right},
    {{ScanCode::Up}, KeyAction::Up},
    {{ScanCode::Down}, KeyAction::Down},
    {{ScanCode::Escape}, KeyAction::Escape},
    {{ScanCode::PageUp}, KeyAction::PageUp},
    {{ScanCode::PageDown}, KeyAction::PageDown},
    {{.character = u'k'}, KeyAction::ScrollHelpUp},
    {{.character = u'm'}, KeyAction::ScrollHelpDown},
    {{ScanCode::Home}, KeyAction::Home},
    {{ScanCode::End}, KeyAction::End},
};

struct PointerBinding {
  PointerEvent event;
  KeyAction action;
};

constexpr PointerBinding kPointerBindings[] = {
    {PointerEvent::RightClick, KeyAction::Escape}, {PointerEvent::LeftClick, KeyAction::PointerClick},
    {PointerEvent::DoubleClick, KeyAction::Enter}, {PointerEvent::LeftDown, KeyAction::PointerDown},
    {PointerEvent::LeftUp, KeyAction::PointerUp},
};

constexpr uint8_t Foreground(TextColor color) { return efi::TextAttribute(color, TextColor::Black); }
constexpr uint8_t Background(TextColor color) { return efi::TextAttribute(TextColor::Black, color); }

constexpr VariableId kOsIndicationsSupported{u"OsIndicationsSupported", efi::kGlobalVariableGuid};
constexpr VariableId kOsIndications{u"OsIndications", efi::kGlobalVariableGuid};
constexpr uint64_t kBootToFirmwareUi = 1;

constexpr Guid kFastBootVendor = "B540A530-6978-4DA7-91CB-7207D764D262"_guid;
constexpr VariableId kLastBoot{u"LastBoot", kFastBootVendor};
constexpr VariableId kBbsPopupCalled{u"BbsPopupCalled", kFastBootVendor};
constexpr uint32_t kBbsPopupSignature = 0x55AA55AA;

struct FormKey {
  Guid formSet;
  efi::FormId formId;

  bool operator==(const FormKey&) const = default;
};

constexpr FormKey kUnlistedForms[] = {
    {efi::kBoardFormSetGuid, efi::FormId(efi::BoardForm::Root)},
    {efi::kBoardFormSetGuid, 10019},
    {"941BC855-BF7E-4FCB-882F-7AEAD15C9D47"_guid, 0},
};

}  // namespace

KeyAction MapKeyToActionDefault(const efi::KeyData& key) {
  for (const KeyBinding& binding : kKeyBindings) {
    if (binding.key.Matches(key)) return binding.action;
  }
  const char16_t character = ToUpperAscii(key.key.unicodeChar);
  if (character >= u'A' && character <= u'Z') return KeyAction::Letter;
  return character >= u'0' && character <= u'9' ? KeyAction::Digit : KeyAction::None;
}

KeyAction MapMouseEventToActionDefault(uint32_t eventKind) {
  for (const PointerBinding& binding : kPointerBindings) {
    if (static_cast<uint32_t>(binding.event) == eventKind) return binding.action;
  }
  return KeyAction::None;
}

ColorScheme GetColorSchemeDefault() {
  return {.background = Background(TextColor::LightGray),
          .foreground = Foreground(TextColor::DarkGray),
          .secondaryBackground = Background(TextColor::LightGray),
          .secondaryForeground = Foreground(TextColor::Blue),
          .selectedBackground = Background(TextColor::LightGray),
          .selectedForeground = Foreground(TextColor::White),
          .unselectedBackground = Background(TextColor::LightGray),
          .unselectedForeground = Foreground(TextColor::Blue),
          .labelBackground = Background(TextColor::LightGray),
          .labelForeground = Foreground(TextColor::White),
          .unselectedLabelForeground = Foreground(TextColor::Blue),
          .editBackground = Background(TextColor::Blue),
          .editForeground = Foreground(TextColor::White),
          .popupForeground = Foreground(TextColor::White),
          .popupBackground = Background(TextColor::Blue)};
}

void InitOsIndicationsHook() {
  if (Failed(WriteVariable(kOsIndicationsSupported, kVolatileRuntime, BytesOf(kBootToFirmwareUi)))) return;

  uint32_t attributes = 0;
  Result<Buffer> indications = ReadVariable(kOsIndications, &attributes);
  if (!indications || indications->empty()) {
    WriteVariable(kOsIndications, kPersistentRuntime, BytesOf(uint64_t{0}));
    return;
  }
  uint8_t& lowByte = (*indications)[0];
  if ((lowByte & kBootToFirmwareUi) == 0) return;
  StoreBootFlow(BootFlow::FirmwareUi);
  lowByte &= ~kBootToFirmwareUi;
  WriteVariable(kOsIndications, attributes, *indications);
}

void ApplyPageFlagOverridesHook() {
  for (forms::PageRecord& page : forms::Tables().pages) {
    if (forms::IsBoardTopLevelPage(page)) page.parent = forms::kRootPage;
    if (Contains(kUnlistedForms, FormKey{page.formSet.guid, page.formId})) {
      page.unlisted = true;
      page.dynamic = false;
    }
  }
}

void DeleteLastBootVariable() { DeleteVariable(kLastBoot); }

void RecordBbsPopupAndBoot() {
  WriteVariable(kBbsPopupCalled, kVolatileBootOnly, BytesOf(kBbsPopupSignature));
  BootFromBootNowSelection();
}

}  // namespace engine
