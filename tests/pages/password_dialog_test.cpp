#include "engine/security/passwords.h"
#include "engine/variables/variables.h"
#include "forms/browser/setup_run.h"
#include "pages/advanced/page_navigation.h"
#include "pages/board_pages.h"
#include "pages/dialogs/setup_actions.h"
#include "pages/screen_stack.h"
#include "tests/forms/form_driver.h"
#include "tests/pages/password_form_formset.h"
#include "tests/pages/setup_fixture.h"
#include "uefi/hand_off_block.h"
#include "uefi/protocol.h"

namespace {

using efi::ScanCode;
using engine::AccessLevel;
using fake::kEnter;

constexpr std::u16string_view kAdministrator = u"Set Administrator Password";
constexpr std::u16string_view kUser = u"Set User Password";

class PasswordDialogTest : public SetupTest {
 protected:
  void OnSecurityPage(const std::function<void()>& steps) {
    InSetup([&] {
      pages::ShowSetupPage(pages::FindPageRecordById(efi::BoardForm::Security)->index);
      Settle();
      steps();
    });
  }

  // Enter leads from field to field, and then presses "Ok".
  void Fill(std::initializer_list<std::u16string_view> fields) {
    for (const std::u16string_view text : fields) {
      Type(text);
      Press(kEnter);
    }
    Press(kEnter);
  }

  void Change(std::u16string_view prompt, std::initializer_list<std::u16string_view> fields) {
    OpenRow(prompt);
    Fill(fields);
  }

  // Asks another driver's form to be shown.
  void InVault(const std::function<void()>& steps) {
    StartDriver();
    efi::HiiHandle handle = firmware.hii.Add(PasswordFormFormSet::PackageList(), vault.handle);
    // Not earlier: a password prompt waits too.
    firmware.OnLog("setup ready", [&] {
      WhenWaiting([&] {
        steps();
        ui::GetApplication().Quit();
      });
    });
    auto* browser = Locate<efi::FormBrowser2>();
    EXPECT_EQ(browser->SendForm(browser, &handle, 1, nullptr, 0, nullptr, nullptr), Status::Success);
  }

  // Installs the password, and gives it when the next wait is its prompt.
  void ExpectAdministratorPrompt() {
    StartDriver();
    engine::PasswordRecord record{};
    CopyBytes(record.administrator, ElementBytes(std::u16string(u"ABC")));
    ASSERT_EQ(engine::WriteVariableByIndex(engine::kPasswordVariable, BytesOf(record)), Status::Success);
    WhenWaiting([&] {
      EXPECT_TRUE(firmware.Logged("password asked") && !firmware.Logged("setup ready"));
      firmware.keyboard.Type(u"abc\r");
    });
  }

  forms::FormDriver vault{9};
};

TEST_F(PasswordDialogTest, ANewPasswordMustBeLongEnoughAndRepeated) {
  OnSecurityPage([&] {
    OpenRow(kAdministrator);
    EXPECT_FALSE(Shows(u"Enter Current Password"));
    for (const auto& [created, confirmed] : {std::pair(u"abc", u"abd"), {u"ab", u"ab"}, {u"abc", u""}, {u"", u""}}) {
      Fill({created, confirmed});
      EXPECT_TRUE(Shows(u"Invalid Password"));
      EXPECT_FALSE(engine::GetInstalledPasswords().administrator);
      ClickText(u"Ok");
    }
    Fill({u"abé+c", u"AB+C"});
    EXPECT_THAT(RowOf(u"Administrator Password"), testing::Contains(u"Installed"));
    EXPECT_EQ(engine::CheckSetupPassword(u"Ab+C"), AccessLevel::Administrator);
  });
}

TEST_F(PasswordDialogTest, ChangingOrClearingTakesTheCurrentPassword) {
  const std::u16string longest(engine::kMaxPasswordLength, u'u');
  OnSecurityPage([&] {
    Change(kAdministrator, {u"abc", u"abc"});
    Change(kUser, {longest + u"x", longest});

    Change(kUser, {u"", u"new", u"new"});
    EXPECT_TRUE(Shows(u"Invalid Password"));
    Press(kEnter);
    Fill({u"abc", u"new", u"new"});
    EXPECT_TRUE(Shows(u"Invalid Current Password. Retry?"));
    Press(kEnter);
    Fill({longest, u"", u""});
    EXPECT_TRUE(Shows(u"Clear Old Password. Continue?"));
    ClickText(u"Cancel");
    EXPECT_EQ(engine::CheckSetupPassword(longest), AccessLevel::User);

    Type(u"left");
    SaveScreenshot("password_dialog");
    Press(ScanCode::Escape);
    Change(kUser, {longest, u"", u""});
    ClickText(u"Ok");
    EXPECT_FALSE(engine::GetInstalledPasswords().user);

    Change(kAdministrator, {u"ABC", u"xyz", u"xyz"});
    EXPECT_EQ(engine::CheckSetupPassword(u"abc"), AccessLevel::None);
    EXPECT_EQ(engine::CheckSetupPassword(u"xyz"), AccessLevel::Administrator);
  });
}

TEST_F(PasswordDialogTest, APasswordFromTheFactoryCanBeChanged) {
  OnSecurityPage([&] {
    engine::SetVariableValue(engine::kPasswordVariable, 0, ElementBytes(std::u16string(u"PLAIN")));
    Change(kUser, {u"plain", u"new", u"new"});
    EXPECT_EQ(engine::CheckSetupPassword(u"new"), AccessLevel::Administrator);
  });
}

TEST_F(PasswordDialogTest, AnotherDriversPasswordKeepsItsCaseAndMayBeRefused) {
  vault.buffer = Bytes(sizeof(PasswordFormFormSet::VaultSettings));
  vault.buffer.back() = 0x5A;
  Status answer = Status::Success;
  vault.onCallback = [&](forms::FormDriver::Call call) {
    return call.action == efi::BrowserAction::Changing ? answer : Status::Unsupported;
  };
  InVault([&] {
    Change(u"Secret", {u"aBc", u"aBc"});
    Change(u"Secret", {u"ABC", u"x", u"x"});
    EXPECT_TRUE(Shows(u"Invalid Current Password. Retry?"));
    Press(kEnter);

    answer = Status::AccessDenied;
    InModal(
        [&] {
          Fill({u"aBc", u"x", u"x"});
        },
        [&] {
          EXPECT_TRUE(Shows(u"The password could not be changed."));
          Press(kEnter);
        });
    EXPECT_TRUE(pages::SaveConfiguration());
  });
  EXPECT_EQ(WideTextOf(vault.buffer), u"aBc");
  EXPECT_EQ(vault.buffer.back(), 0x5A);
}

TEST_F(PasswordDialogTest, AnotherDriversFormIsBehindTheAdministratorPassword) {
  vault.buffer = Bytes(sizeof(PasswordFormFormSet::VaultSettings));
  ExpectAdministratorPrompt();
  InVault([&] { EXPECT_TRUE(Shows(u"Secret")); });
}

TEST_F(PasswordDialogTest, TheFlashToolOfARecoveryIsBehindItToo) {
  struct {
    efi::PhaseHandOffHob handOff{
        {efi::HobType::PhaseHandOff, sizeof(handOff), 0}, 0, uint32_t(efi::BootMode::Recovery)};
    efi::HobHeader end{efi::HobType::End, sizeof(end), 0};
  } blocks;
  BootServices().InstallConfigurationTable(&efi::kHobListGuid, &blocks);
  ExpectAdministratorPrompt();
  firmware.OnLog("setup ready", [&] { WhenWaiting([] { ui::GetApplication().Quit(); }); });
  EXPECT_EQ(forms::RunSetup(), Status::Success);
  EXPECT_TRUE(firmware.Logged("access granted: administrator"));
  EXPECT_FALSE(firmware.Logged("page shown"));
}

}  // namespace
