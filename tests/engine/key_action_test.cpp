#include "engine/hooks/default_handlers.h"
#include "engine/hooks/hook_table.h"
#include "engine/variables/variable_set.h"
#include "tests/firmware/fixture.h"

namespace engine {
namespace {

TEST(KeyActions, DependOnTheModifiers) {
  const std::pair<fake::Key, KeyAction> kCases[] = {
      {u'\t', KeyAction::Tab},
      {{u'\t', efi::kLeftShiftPressed}, KeyAction::ShiftTab},
      {{u'\t', efi::kRightShiftPressed}, KeyAction::ShiftTab},
      {{u'\t', efi::kRightShiftPressed | efi::kLeftAltPressed}, KeyAction::None},
      {{efi::ScanCode::Up, efi::kLeftControlPressed}, KeyAction::None},
      {u'k', KeyAction::ScrollHelpUp},
      {u'K', KeyAction::Letter},
      {u'9', KeyAction::Digit},
      {u'[', KeyAction::None},
  };
  for (const auto& [key, action] : kCases) EXPECT_EQ(MapKeyToActionDefault(key), action) << int{key.key.unicodeChar};
}

TEST(KeyActions, ARowThatNamesOneKeyOfAPairAcceptsOnlyThatKey) {
  EXPECT_TRUE(MatchKeyShiftState(efi::kShiftStateValid | efi::kLeftAltPressed, efi::kLeftAltPressed));
  EXPECT_FALSE(MatchKeyShiftState(efi::kRightAltPressed, efi::kLeftAltPressed));
  EXPECT_FALSE(MatchKeyShiftState(efi::kLeftControlPressed, kEitherControl | kEitherLogo));
}

TEST(KeyActions, PointerEventsByKind) {
  const std::pair<uint32_t, KeyAction> kCases[] = {
      {1, KeyAction::Escape},      {2, KeyAction::PointerClick}, {4, KeyAction::Enter},
      {6, KeyAction::PointerDown}, {9, KeyAction::PointerUp},    {7, KeyAction::None},
  };
  for (const auto& [kind, action] : kCases) EXPECT_EQ(MapMouseEventToAction(kind), action) << kind;
}

KeyAction AlwaysTab(const efi::KeyData&) { return KeyAction::Tab; }
KeyAction AlwaysEnter(const efi::KeyData&) { return KeyAction::Enter; }
KeyAction AlwaysClick(uint32_t) { return KeyAction::PointerClick; }
Status Loaded(const VariableSet&, const MessagePopupDescriptor*) { return Status::Success; }

// A hook that the table leaves out runs its default; one listed without handlers gives 0; of several, the last counts.
TEST(Hooks, TheTableDecidesWhatRuns) {
  const efi::KeyData escape{{efi::ScanCode::Escape, 0}, 0, 0};
  const struct {
    const char* what;
    HookTable table;
    KeyAction key;
    KeyAction pointer;
    Status defaults;
  } kCases[] = {
      {"left out", {}, KeyAction::Escape, KeyAction::Escape, Status::Unsupported},
      {"listed without handlers",
       {.mapKey = decltype(HookTable::mapKey)::Nothing(),
        .loadDefaults = decltype(HookTable::loadDefaults)::Nothing(),
        .mapMouseEvent = decltype(HookTable::mapMouseEvent)::Nothing()},
       KeyAction::None,
       KeyAction::None,
       Status::Success},
      {"listed with handlers",
       {.mapKey = {AlwaysTab, AlwaysEnter}, .loadDefaults = {Loaded}, .mapMouseEvent = {AlwaysClick}},
       KeyAction::Enter,
       KeyAction::PointerClick,
       Status::Success},
  };
  const VariableSet noDefaults;
  for (const auto& [what, table, key, pointer, defaults] : kCases) {
    UseHookTable(table);
    EXPECT_EQ(MapKeyToAction(escape), key) << what;
    EXPECT_EQ(MapMouseEventToAction(1), pointer) << what;
    EXPECT_EQ(RunLoadDefaultsHook(noDefaults, nullptr), defaults) << what;
  }
  DropModuleStates();
}

}  // namespace
}  // namespace engine
