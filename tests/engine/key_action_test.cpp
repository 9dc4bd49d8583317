#include "engine/hooks/default_handlers.h"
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

}  // namespace
}  // namespace engine
