#include "forms/browser/form_browser.h"

#include "engine/boot/setup_seams.h"
#include "engine/hooks/hook_table.h"
#include "engine/strings/hii_strings.h"
#include "forms/browser/setup_run.h"
#include "forms/ifr/hii_parse.h"
#include "tests/forms/recorded_screens.h"
#include "tests/forms/values_fixture.h"

namespace forms {
namespace {

using namespace ifr;
using efi::BrowserActionRequest;
using testing::ElementsAre;

struct ScriptedSetup : engine::GraphicalSetup {
  Status Run() override { return script(); }

  std::function<Status()> script;
};

class FormBrowserTest : public ValuesTest {
 protected:
  FormBrowserTest() {
    static constexpr engine::HookRow kRows[] = {{engine::Hook::SetupPassword, {[] { Log("password asked"); }}},
                                                {engine::Hook::PostLogo, {}}};
    engine::UseHookTable({.rows = kRows, .postPassword = {[] { return false; }}});
  }

  Status SendForm(const std::vector<efi::HiiHandle>& handles) {
    efi::FormBrowser2& browser = FormBrowser2Interface();
    return browser.SendForm(&browser, handles.data(), handles.size(), nullptr, 0, nullptr, &request);
  }

  ScriptedSetup& setup = Seam<engine::GraphicalSetup>::Bind<ScriptedSetup>();
  BrowserActionRequest request = BrowserActionRequest::Exit;
};

TEST_F(FormBrowserTest, SendFormShowsOnlyTheCallersFormsAndLeavesTheResetToIt) {
  const efi::HiiHandle wanted = Publish(FormSetWithValues(Form(1)));
  const efi::HiiHandle withoutForms = engine::OwnHiiHandle();
  Publish(FormSetWithValues(Form(2)));
  EXPECT_EQ(SendForm({}), Status::InvalidParameter);
  EXPECT_EQ(SendForm({withoutForms}), Status::NotFound);
  EXPECT_EQ(request, BrowserActionRequest::None);

  setup.script = [&] {
    EXPECT_EQ(CurrentTpl(), efi::Tpl::Application);
    EnterSetup();
    EXPECT_TRUE(FindPageByFormSetAndFormId(kFormSetGuid, 1));
    EXPECT_FALSE(FindPageByFormSetAndFormId(kFormSetGuid, 2));
    engine::Changes().resetRequired = true;
    return Status::WarnWriteFailure;
  };
  const TplGuard raised(efi::Tpl::Callback);
  EXPECT_EQ(SendForm({withoutForms, wanted}), Status::WarnWriteFailure);
  EXPECT_EQ(CurrentTpl(), efi::Tpl::Callback);
  EXPECT_EQ(request, BrowserActionRequest::Reset);
  EXPECT_FALSE(engine::Changes().resetRequired);
  EXPECT_FALSE(CurrentSendFormScope());
}

TEST_F(FormBrowserTest, SendFormIsRefusedInsideSetup) {
  const efi::HiiHandle handle = Publish(FormSetWithValues(Form(1)));
  engine::Changes().resetRequired = true;
  setup.script = [&] { return SendForm({handle}); };
  EXPECT_EQ(RunSetup(), Status::Unsupported);
  EXPECT_THAT(boxes.shown, ElementsAre("SendForm Unsupported: SendForm is not supported from within setup."));
  EXPECT_TRUE(engine::Changes().resetRequired);
  EXPECT_FALSE(IsSetupRunning());
}

TEST_F(FormBrowserTest, ThePlatformHearsOfTheFirstEntryOnlyAndOnBothSidesOfThePassword) {
  constexpr Guid kEntering = "71202EEE-5F53-40D9-AB3D-9E0C26D96657"_guid;
  size_t beforePassword = 0;
  firmware.OnLog("password asked", [&] { beforePassword = firmware.handles.Installations(kEntering); });
  SignalSetupEnter();
  SignalSetupEnter();
  EXPECT_EQ(beforePassword, 1u);
  EXPECT_EQ(firmware.handles.Installations(kEntering), 2u);
}

TEST_F(FormBrowserTest, HotKeysNeedTheBareKey) {
  auto& screens = Seam<SetupScreens>::Bind<RecordedScreens>();
  for (auto scan = uint16_t(efi::ScanCode::F1); scan <= uint16_t(efi::ScanCode::Escape); ++scan) {
    DispatchSetupHotKey({{efi::ScanCode(scan), 0}, efi::kShiftStateValid, 0});
    DispatchSetupHotKey({{efi::ScanCode(scan), u'a'}, 0, 0});
    DispatchSetupHotKey({{efi::ScanCode(scan), 0}, efi::kShiftStateValid | efi::kLeftControlPressed, 0});
  }
  EXPECT_THAT(screens.calls, ElementsAre("help", "previous values", "favourites", "defaults", "fans", "mode",
                                         "boot menu", "save", "capture", "escape"));
}

}  // namespace
}  // namespace forms
