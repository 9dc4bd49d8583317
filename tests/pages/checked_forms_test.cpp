// Another driver's form with checks of its own, a computed default, a reset button and requests to leave it.
#include "tests/forms/form_driver.h"
#include "tests/pages/checked_form_formset.h"
#include "tests/pages/setup_fixture.h"
#include "uefi/protocol.h"

namespace {

using efi::ScanCode;
using fake::kEnter;
using testing::Contains;
using testing::Not;
using Checked = CheckedFormFormSet;

constexpr std::u16string_view kTopPath = u"Checked Driver";
constexpr std::u16string_view kDetailsPath = u"Checked Driver\\Details";

class CheckedFormsTest : public SetupTest {
 protected:
  CheckedFormsTest() {
    // Low is 10 and High is 20, the stored values that the tests compare with. The resize fills
    // the rest with zeros up to the full structure.
    driver.buffer = {10, 20, 15, 0};
    driver.buffer.resize(sizeof(Checked::CheckedSettings));
  }

  // Relies on the buffer holding a whole structure, as the read result is used without a check.
  Checked::CheckedSettings Stored() const { return *ByteReader(driver.buffer).Read<Checked::CheckedSettings>(); }

  // The form as a driver shows it, so that it is a page of its own with a tab.
  void InSendForm(const std::function<void()>& steps) {
    StartDriver();
    efi::HiiHandle handle = firmware.hii.Add(Checked::PackageList(), driver.handle);
    // SendForm runs the form's loop and returns only when it ends, so the steps are queued before
    // the call. Quit ends that loop without saving the edits.
    WhenWaiting([&] {
      steps();
      ui::GetApplication().Quit();
    });
    auto* browser = Locate<efi::FormBrowser2>();
    EXPECT_EQ(browser->SendForm(browser, &handle, 1, nullptr, 0, nullptr, nullptr), Status::Success);
  }

  void Enter(std::u16string_view prompt, std::u16string_view text) {
    FocusRow(prompt);
    Type(text);
    Press(kEnter);
  }

  // The action, which would leave or save the form, shows the check's message instead.
  void ExpectRefusal(const std::function<void()>& action, std::u16string_view message) {
    InModal(action, [&] {
      EXPECT_TRUE(Shows(u"Inconsistency error"));
      EXPECT_TRUE(Shows(message));
      Press(kEnter);
    });
  }

  forms::FormDriver driver{11};
};

TEST_F(CheckedFormsTest, AFiredCheckKeepsTheUserOnTheFormWithTheEdits) {
  InSendForm([&] {
    constexpr std::u16string_view kTooLow = u"High must not be below Low.";
    // 5 is below the stored Low of 10, so the check fires on each way out tried below: opening a
    // sub-page, saving and F7.
    Enter(u"High", u"5");
    ExpectRefusal([&] { OpenRow(u"Details"); }, kTooLow);
    EXPECT_TRUE(Shows(kTopPath));
    EXPECT_THAT(RowOf(u"High"), Contains(u"5")) << "the edit stays";
    ExpectRefusal(
        [&] {
          // F10 asks first, so Enter confirms the save. The check fires after that, and the save
          // must not end Setup.
          Press(ScanCode::F10);
          Press(kEnter);
        },
        kTooLow);
    EXPECT_FALSE(ui::GetApplication().IsQuitting());
    ExpectRefusal([&] { Press(ScanCode::F7); }, kTooLow);

    Enter(u"High", u"30");
    OpenRow(u"Details");
    ASSERT_TRUE(Shows(kDetailsPath));
    Enter(u"Spare", u"3");
    ExpectRefusal([&] { Press(ScanCode::Escape); }, u"Spare must be even.");
    // Clicking the page's own entry in the path counts as leaving it too, so the odd Spare value
    // is refused here as with Escape.
    ExpectRefusal([&] { ClickText(kDetailsPath); }, u"Spare must be even.");
    EXPECT_TRUE(Shows(kDetailsPath));
    Enter(u"Spare", u"4");
    Press(ScanCode::Escape);
    EXPECT_FALSE(Shows(kDetailsPath));
  });
  EXPECT_EQ(Stored().high, 20) << "nothing was saved";
}

TEST_F(CheckedFormsTest, DefaultsAreComputedAndAStoreOfThemIsAppliedByTheResetButton) {
  InSendForm([&] {
    Enter(u"Low", u"40");
    Enter(u"Step", u"99");
    Press(ScanCode::F5);
    Press(kEnter);
    EXPECT_THAT(RowOf(u"Low"), Contains(u"10"));
    // The default of Step is Low plus 5. With the default Low of 10 that is 15; with the edited 40
    // it would be 45.
    EXPECT_THAT(RowOf(u"Step"), Contains(u"15")) << "computed from the default of Low, not 0";

    // This button applies another default store: Low 3 and High 7, with Step computed again as 3 +
    // 5 = 8.
    ClickText(u"Quiet Values");
    EXPECT_THAT(RowOf(u"Low"), Contains(u"3"));
    EXPECT_THAT(RowOf(u"High"), Contains(u"7"));
    EXPECT_THAT(RowOf(u"Step"), Contains(u"8"));
  });
  EXPECT_EQ(Stored().low, 10) << "nothing was saved";
}

TEST_F(CheckedFormsTest, ADriverSubmitsItsFormAndLeavesItWithoutAskingAboutOthers) {
  driver.onCallback = [](forms::FormDriver::Call call) {
    // The driver answers a change by asking the browser to submit the form and leave it, so the
    // submit rows need no action of their own in the test.
    if (call.action == efi::BrowserAction::Changed) call.request = efi::BrowserActionRequest::FormSubmitExit;
    return Status::Success;
  };
  InSendForm([&] {
    Enter(u"Low", u"12");
    OpenRow(u"Submit Form");
    EXPECT_EQ(Stored().low, 12);
    EXPECT_TRUE(Shows(kTopPath)) << "a form with a tab is shown again";
    EXPECT_THAT(RowOf(u"Low"), Contains(u"12"));
    EXPECT_FALSE(Shows(u"Quit without saving?"));

    OpenRow(u"Details");
    Enter(u"Spare", u"6");
    OpenRow(u"Submit Details");
    EXPECT_EQ(Stored().spare, 6);
    EXPECT_FALSE(Shows(kDetailsPath)) << "a sub-page is left for its parent";
    EXPECT_TRUE(Shows(kTopPath));

    // Low is 12 by now, so 5 is too small. The driver's request to submit must pass the same check
    // as the user's save.
    Enter(u"High", u"5");
    ExpectRefusal([&] { OpenRow(u"Submit Form"); }, u"High must not be below Low.");
    EXPECT_EQ(Stored().high, 20) << "a check that fires keeps the form from being submitted";
  });
}

}  // namespace
