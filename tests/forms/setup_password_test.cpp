#include "forms/security/setup_password.h"

#include "engine/variables/variables.h"
#include "tests/forms/console_fixture.h"
#include "uefi/platform/boot_console.h"
#include "uefi/protocol.h"
#include "uefi/text.h"
#include "uefi/variable.h"

namespace forms {
namespace {

using engine::AccessLevel;

constexpr VariableId kSystemAccess{u"SystemAccess", "E770BB69-BCB4-4D04-9E97-23FF9456FEAC"_guid};
constexpr size_t kFieldSize = sizeof(engine::PasswordRecord::Field);

class SetupPasswordTest : public ConsoleTest {
 protected:
  static void Install(std::u16string_view user, std::u16string_view administrator) {
    engine::PasswordRecord record{};
    CopyBytes(record.user, engine::DuplicateEncodedPassword(user, kFieldSize).bytes());
    CopyBytes(record.administrator, engine::DuplicateEncodedPassword(administrator, kFieldSize).bytes());
    ASSERT_EQ(engine::WriteVariableByIndex(engine::kPasswordVariable, BytesOf(record)), Status::Success);
  }

  size_t Signals(const Guid& event) { return firmware.handles.Installations(event); }
};

TEST_F(SetupPasswordTest, WhatEachEntryGrants) {
  const struct {
    std::u16string_view user, administrator, typed;
    AccessLevel level;
  } kCases[] = {
      {u"usr", u"abc", u"ABC", AccessLevel::Administrator},
      {u"usr", u"abc", u"Usr", AccessLevel::User},
      {u"usr", u"", u"usr", AccessLevel::Administrator},
      {u"same", u"same", u"same", AccessLevel::Administrator},
      {u"usr", u"abc", u"ab", AccessLevel::None},
      {u"usr", u"abc", u"abcd", AccessLevel::None},
      {u"usr", u"", u"", AccessLevel::None},
      {u"", u"abc", u"", AccessLevel::None},
      {u"", u"", u"", AccessLevel::None},
  };
  for (const auto& test : kCases) {
    Install(test.user, test.administrator);
    EXPECT_EQ(engine::CheckSetupPassword(test.typed), test.level) << &test - kCases;
  }
}

TEST_F(SetupPasswordTest, APlainFieldCountsButARecordOfAnotherSizeDoesNot) {
  engine::PasswordRecord record{};
  CopyBytes(record.administrator, BytesOf(u"ABC"));
  EXPECT_FALSE(SameBytes(record.administrator, engine::DuplicateEncodedPassword(u"ABC", kFieldSize).bytes()));
  engine::WriteVariableByIndex(engine::kPasswordVariable, BytesOf(record));
  EXPECT_EQ(engine::CheckSetupPassword(u"abc"), AccessLevel::Administrator);
  EXPECT_TRUE(IsPasswordControlSet({.variable = engine::kPasswordVariable, .varOffset = kFieldSize}));
  EXPECT_FALSE(IsPasswordControlSet({.variable = engine::kPasswordVariable, .varOffset = 0}));

  engine::WriteVariableByIndex(engine::kPasswordVariable, BytesOf(record).first(2 * kFieldSize));
  EXPECT_FALSE(engine::GetInstalledPasswords().administrator);
  EXPECT_EQ(engine::CheckSetupPassword(u"abc"), AccessLevel::None);
}

TEST_F(SetupPasswordTest, ThePromptMasksEditsAndChargesNothingForEsc) {
  Install(u"12345678901234567890", u"abc");
  keys.Type({u'x', kEscape, kEscape, kEscape, u'\b'});
  keys.Type(u"wrong\r");
  keys.Then([&] { EXPECT_TRUE(Shows(u"Enter Password") && Shows(u"Invalid Password")); });
  keys.Type(u"x\r1234567890123456789x\b0overflow");
  keys.Then([&] { EXPECT_TRUE(Shows(u"│ " + std::u16string(20, u'*') + u" │")); });
  keys.Type(u"\r");

  // The power-on prompt runs inside a notification.
  const TplGuard notification(efi::Tpl::Callback);
  EXPECT_EQ(PromptForSetupPassword(2), AccessLevel::User);
  EXPECT_EQ(firmware.variables.Get(kSystemAccess), Bytes{1});
  EXPECT_EQ(Signals("AB1404CA-4801-4208-98BF-30D521DAD4D3"_guid), 1);
  EXPECT_FALSE(Shows(u"*"));
  EXPECT_FALSE(firmware.Logged("1234"));
}

TEST_F(SetupPasswordTest, TheLastFailureStaysOnTheScreen) {
  Install(u"", u"abc");
  keys.Type(u"\r\rab\r\rabcd\r");
  EXPECT_EQ(PromptForSetupPassword(engine::kPasswordTries), AccessLevel::None);
  EXPECT_TRUE(Shows(u"Invalid Password"));
  EXPECT_EQ(engine::SystemAccessLevel(), AccessLevel::None);
  EXPECT_FALSE(VariableExists(kSystemAccess));
  EXPECT_EQ(Signals("D69240C0-DD40-4F2D-9863-4848DA6E615F"_guid), 1);
}

TEST_F(SetupPasswordTest, AnOverrideShowsTheBoxAndReadsTheText) {
  efi::BootConsoleOverride platform{};
  platform.Init = [](efi::Handle, efi::SystemTable*) EFIAPI { return Status::Success; };
  platform.SetEngineData = [](efi::EngineData, efi::Boolean, void*, void*) EFIAPI { return Status::Success; };
  platform.DrawPasswordBox = [](efi::StringId, size_t, size_t* column, size_t*) EFIAPI { *column = 7; };
  platform.ReadMaskedPassword = [](char16_t* text, size_t room, size_t column, size_t) EFIAPI {
    std::u16string_view(column == 7 ? u"abc" : u"?").copy(text, room);
    return Status::Success;
  };
  ASSERT_TRUE(InstallProtocol(platform));
  Install(u"", u"abc");
  EXPECT_EQ(PromptForSetupPassword(1), AccessLevel::Administrator);
  EXPECT_EQ(firmware.variables.Get(kSystemAccess), Bytes{0});
  EXPECT_FALSE(firmware.Logged("password box shown"));
}

}  // namespace
}  // namespace forms
