/*
 * Puts factory settings on the fake firmware, brings the driver up on it once, and plays the user
 * from within the setup's own main loop. Because setup and its boxes block their caller, InSetup,
 * InModal and ExpectBox hand their steps to WhenWaiting first and let the blocking call come
 * afterwards. Rows are addressed by what they show: FindText gives a label, RowAround climbs to
 * the list row that holds it, and TextsIn gathers that row's texts. The keyboard and click helpers
 * build on this, so they need a setup that is already running.
 */
#include "tests/pages/setup_fixture.h"

#include "board/settings/board_formset.h"
#include "board/settings/factory_state.h"
#include "board/settings/settings_driver.h"
#include "driver/wiring.h"
#include "engine/base/engine_state.h"
#include "engine/boot/boot_options.h"
#include "engine/post/boot_console.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/variables/variables.h"
#include "forms/browser/form_browser.h"
#include "forms/browser/setup_run.h"
#include "forms/tables/setup_data.h"
#include "pages/screen_stack.h"
#include "resources/strings/package_list.h"
#include "uefi/byte_writer.h"
#include "uefi/protocol.h"
#include "uefi/text.h"
#include "ui/focus_manager.h"
#include "ui/widgets/vertical_list_container.h"

namespace {

constexpr Guid kSetupDataSection = "FE612B72-203C-47B1-8560-A66D946EB371"_guid;
// Bounds the search in FocusRow, so a prompt that is not there ends in a failed test and not in an
// endless loop.
constexpr int kMostRows = 100;

// The row of a vertical list that the element is part of, or else the element.
const ui::CElement& RowAround(const ui::CElement& element) {
  // Each ancestor is tried as the row, from the element upwards, so with lists inside lists the
  // innermost row wins. The second loop looks through all the ancestors for the list, since its
  // inner container need not lie directly below the list's own element.
  for (const ui::CElement* row = &element; row; row = row->GetParent()) {
    const ui::CElement* parent = row->GetParent();
    for (const ui::CElement* above = parent; above; above = above->GetParent()) {
      auto* list = ui::OwnerAs<ui::CVerticalListContainer>(above);
      if (list && &list->GetInnerContainer() == parent) return *row;
    }
  }
  return element;
}

bool Contains(const std::vector<std::u16string>& texts, std::u16string_view text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

SetupTest::SetupTest() {
  firmware.variables.Put(engine::kPlatformLang, fake::WithNul(std::string("en-US")));
  firmware.variables.Put(engine::kPlatformLangCodes,
                         fake::WithNul(std::string("en-US;fr-FR;zh-cht;chs;ja-JP;de-DE;es-ES;ru-RU;ko-KR")),
                         kVolatileRuntime);
  board::EstablishFactoryState();
  // ChangeSetup reads the stored variable before it writes, so the factory state has to be in
  // place by now.
  ChangeSetup([](efi::SetupVariable& setup) {
    setup.startInEasyMode = false;
    setup.animationsOff = true;
  });
}

void SetupTest::ChangeSetup(const std::function<void(efi::SetupVariable&)>& change) {
  uint32_t attributes = 0;
  // The attributes are read along with the value and written back unchanged, so a test alters
  // nothing but the settings. The variable must exist, as the result is dereferenced unchecked.
  efi::SetupVariable setup = *ReadStored<efi::SetupVariable>(&attributes);
  change(setup);
  firmware.variables.Put(kVariableOf<efi::SetupVariable>, BytesOf(setup), attributes);
}

void SetupTest::AddBootOption(uint16_t number, const std::u16string& name, uint32_t attributes) {
  const DevicePath path = DevicePath().AppendFilePath(name);
  // The name is captured by value because the loader runs long after this call has returned.
  firmware.images.Add(path, [this, name](efi::LoadedImage&) {
    started.push_back(name);
    return Status::Success;
  });
  firmware.variables.Put(OptionVariable(kBootOptionPrefix, number).id(),
                         SerializeLoadOption({attributes, name, path, {}, {}}));
  // The number goes behind the order stored so far, so options stand in the order in which the
  // test adds them.
  firmware.variables.Put(kBootOrder, ByteWriter().Append(firmware.variables.Get(kBootOrder)).U16(number).span());
}

void SetupTest::StartDriver() {
  // The flag is set before the work starts, so a test may call this itself and InSetup then goes
  // straight on.
  if (std::exchange(driverStarted_, true)) return;
  // The setup data has to be in the driver's own file before FindSetupDataSection looks for it
  // below. Its section starts with the GUID, and the data follows.
  firmware.images.AddSection(fake::Images::kOwnFile, efi::SectionType::FreeformSubtypeGuid,
                             ByteWriter().Write(kSetupDataSection).Append(BoardFormSet::SetupData()).span());
  driver::BindHooks();
  driver::BindSeams();
  ASSERT_EQ(board::InstallSettingsDriver(), Status::Success);
  engine::RegisterOwnStrings(reinterpret_cast<const efi::PackageListHeader*>(DriverStringPackageList().data()));
  ASSERT_EQ(forms::InitSetupDataTables(*forms::FindSetupDataSection(ImageHandle())), Status::Success);
  // The inner call installs the boot console and yields a handle, and the form browser is then put
  // on that same handle.
  ASSERT_TRUE(InstallProtocol(forms::FormBrowser2Interface(), *InstallProtocol(engine::BootConsole())));
  engine::BuildLanguageTable();
  engine::BuildBootOptionTables();
  engine::LoadWorkingVariables();
  // The state changes last, once the tables and the working variables are filled.
  engine::Engine().state = engine::EngineState::SetupEntered;
}

bool SetupTest::InSetup(const std::function<void()>& steps) {
  StartDriver();
  bool left = false;
  // Queued before RunSetup, which does not return until the application quits. The captured
  // references stay valid because the steps run during that call.
  WhenWaiting([&] {
    steps();
    // This has to be read before the Quit below, or steps that stayed in setup could not be told
    // from steps that left it.
    left = ui::GetApplication().IsQuitting();
    ui::GetApplication().Quit();
  });
  EXPECT_EQ(forms::RunSetup(), Status::Success);
  return left;
}

void SetupTest::InModal(const std::function<void()>& action, const std::function<void()>& steps) {
  WhenWaiting([&steps] {
    // The popup is noted before the steps run, since they may leave another screen on top.
    const pages::PageTree popup = pages::TopScreen();
    steps();
    if (!pages::IsOpen(*popup)) return;
    // An open popup would keep the action blocked, so it is reported and then closed to let the
    // test go on.
    ADD_FAILURE() << "the popup is still open";
    pages::ClosePopup(*popup);
  });
  action();
}

bool SetupTest::Shows(std::u16string_view text) { return Contains(TextsIn(*pages::TopScreen()->GetElement()), text); }

std::vector<std::u16string> SetupTest::RowOf(std::u16string_view prompt) {
  const ui::CElement* label = FindText(prompt);
  return label ? TextsIn(RowAround(*label)) : std::vector<std::u16string>();
}

std::vector<std::u16string> SetupTest::FocusedTexts() {
  const ui::CElement* focus = ui::GetFocusManager().GetFocus();
  return focus ? TextsIn(RowAround(*focus)) : std::vector<std::u16string>();
}

void SetupTest::ExpectBox(std::u16string text, std::u16string button) {
  // The texts are captured by value because the box opens only after this method has returned.
  WhenWaiting([this, text, button] {
    EXPECT_TRUE(Shows(text)) << firmware.log.back();
    ClickText(button);
  });
}

void SetupTest::ClickText(std::u16string_view text) {
  const ui::CElement* label = FindText(text);
  // A failed assertion returns from this method alone, so the caller's next steps still run.
  ASSERT_TRUE(label) << "no text " << ToUtf8(text);
  Click(*label);
}

void SetupTest::FocusRow(std::u16string_view prompt) {
  // A row that already has the focus gets no key at all. Otherwise Home starts from a known place,
  // and Down is pressed until the prompt is in the focused row.
  if (!Contains(FocusedTexts(), prompt)) Press(efi::ScanCode::Home);
  for (int row = 0; row < kMostRows && !Contains(FocusedTexts(), prompt); ++row) Press(efi::ScanCode::Down);
  FinishAnimations();
  ASSERT_TRUE(Contains(FocusedTexts(), prompt)) << "no row " << ToUtf8(prompt);
}

void SetupTest::OpenRow(std::u16string_view prompt) {
  FocusRow(prompt);
  Press(fake::kEnter);
}

void SetupTest::Choose(std::u16string_view prompt, std::u16string_view option) {
  // The click looks for the option on the top screen, so the row has to be opened first.
  OpenRow(prompt);
  ClickText(option);
}
