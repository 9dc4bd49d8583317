#include "engine/base/engine_state.h"
#include "engine/graphics/screen.h"
#include "engine/strings/hii_strings.h"
#include "engine/text/post_messages.h"
#include "tests/forms/console_fixture.h"
#include "uefi/platform/pointer.h"
#include "uefi/protocol.h"
#include "uefi/text.h"

namespace forms {
namespace {

using efi::BoxType;
using efi::InfoBoxAction;
using efi::MenuItemKind;
using efi::ScanCode;
using fake::kEnter;

using TextBoxTest = ConsoleTest;

TEST_F(TextBoxTest, KeysGiveTheAnswer) {
  const struct {
    BoxType type;
    std::initializer_list<fake::Key> keys;
    uint8_t answer;
  } kCases[] = {
      {BoxType::YesNo, {kEnter}, 0},
      {BoxType::YesNo, {ScanCode::Right, ScanCode::Right, kEnter}, 1},
      {BoxType::OkCancel, {ScanCode::Right, ScanCode::Left, ScanCode::Left, kEnter}, 0},
      {BoxType::Ok, {ScanCode::Right, kEnter}, 0},
      {BoxType::Ok, {kEscape}, 1},
      {BoxType::NoButtons, {kEnter, u'x', kEscape}, 1},
  };
  for (const auto& test : kCases) {
    uint8_t answer = 0xFF;
    keys.Type(test.keys);
    EXPECT_EQ(ShowMessageBoxByTokens(u"Title", u"Message", test.type, &answer), Status::Success);
    EXPECT_EQ(answer, test.answer) << &test - kCases;
  }
}

TEST_F(TextBoxTest, ABoxShowsItsSelectionAndPutsBackWhatItCovered) {
  engine::DrawTextAt({48, 15}, u"behind");
  engine::FlushTextScreen();
  const std::string before = firmware.console.Dump();
  keys.Type({ScanCode::Right});
  keys.Then([&] {
    EXPECT_TRUE(Shows(u"Quit without saving?"));
    EXPECT_FALSE(Shows(u"behind"));
    EXPECT_EQ(ColorsOf(u"Yes"), 0x1F);
    EXPECT_EQ(ColorsOf(u"No"), 0x0F);
  });
  keys.Type({kEnter});
  EXPECT_FALSE(engine::Confirm({Str::ExitWithoutSaving, Str::ExitWithoutSavingQuestion}));
  EXPECT_EQ(firmware.console.Dump(), before);
}

TEST_F(TextBoxTest, OversizedTextsStayInsideTheFrame) {
  std::u16string message;
  for (int i = 0; i < 500; ++i) message += u"word ";
  keys.Then([&] {
    EXPECT_EQ(PositionOf(u"┐").column - PositionOf(u"┌").column + 1, 45);
    EXPECT_TRUE(Shows(u"TTT... ┐"));
    EXPECT_TRUE(Shows(u"│word word"));
    EXPECT_EQ(PositionOf(u"Ok").row + 1, PositionOf(u"└").row);
  });
  keys.Type({kEnter});
  ShowMessageBoxByTokens(std::u16string(200, u'T').c_str(), message.c_str(), BoxType{0x11}, nullptr);
}

TEST_F(TextBoxTest, ExtendedBoxChecksItsArguments) {
  const efi::StringId five[5] = {};
  const std::pair<engine::ExtendedMessageBox, Status> kCases[] = {
      {{.message = u"m"}, Status::InvalidParameter},
      {{.title = u"t", .message = u"m", .type = BoxType::Custom}, Status::InvalidParameter},
      {{.title = u"t", .message = u"m", .hotKeyCount = 1}, Status::InvalidParameter},
      {{.title = u"t", .message = u"m", .type = BoxType::Custom, .buttons = five, .buttonCount = 5},
       Status::Unsupported},
      // The high nibble aligns the message; the buttons are in the low one.
      {{.title = u"t", .message = u"m", .type = BoxType{0x14}}, Status::InvalidParameter},
      {{.title = u"t", .message = u"m", .type = BoxType{0x24}, .buttons = five, .buttonCount = 5}, Status::Unsupported},
  };
  for (const auto& [request, status] : kCases) EXPECT_EQ(RunExtendedMessageBox(request, nullptr, nullptr), status);
}

TEST_F(TextBoxTest, ExtendedBoxEndsByButtonHotKeyOrAnyKey) {
  const efi::StringId buttons[] = {AddString(u"Retry"), AddString(u"Skip"), AddString(u"Stop")};
  const efi::HotKey hotKey{ScanCode::F1, 0, efi::kLeftAltPressed | efi::kRightAltPressed};
  const engine::ExtendedMessageBox request{u"t", u"m", nullptr, 5, BoxType::Custom, buttons, 3, &hotKey, 1};
  uint8_t answer = 0xFF;
  efi::HotKey pressed{};

  keys.Type({ScanCode::F1, {ScanCode::F1, efi::kLeftAltPressed}});
  EXPECT_EQ(RunExtendedMessageBox(request, &answer, &pressed), Status::Success);
  EXPECT_EQ(pressed, hotKey);
  // A box type's high nibble aligns the message and leaves the buttons as they are: a box without buttons ends at any
  // key, or with hot keys at one of them alone, and answers nothing.
  for (const BoxType noButtons : {BoxType::NoButtons, BoxType{0x10}, BoxType{0x20}}) {
    SCOPED_TRACE(static_cast<int>(noButtons));
    keys.Then([&] { EXPECT_TRUE(Shows(u"─ Any key ─")); });
    keys.Type({u'x'});
    const engine::ExtendedMessageBox anyKey{.title = u"t", .message = u"m", .legend = u"Any key", .type = noButtons};
    EXPECT_EQ(RunExtendedMessageBox(anyKey, &answer, nullptr), Status::Success);
    EXPECT_EQ(answer, 0xFF);

    pressed = {};
    keys.Type({kEnter, {ScanCode::F1, efi::kLeftAltPressed}});
    const engine::ExtendedMessageBox hotKeyOnly{
        .title = u"t", .message = u"m", .type = noButtons, .hotKeys = &hotKey, .hotKeyCount = 1};
    EXPECT_EQ(RunExtendedMessageBox(hotKeyOnly, &answer, &pressed), Status::Success);
    EXPECT_EQ(pressed, hotKey);
    EXPECT_EQ(answer, 0xFF);
  }

  keys.Type({ScanCode::Right, ScanCode::Right, ScanCode::Right});
  keys.Then([&] { EXPECT_EQ(ColorsOf(u"Retry"), 0x4F); });
  keys.Type({kEnter});
  RunExtendedMessageBox(request, &answer, nullptr);
  EXPECT_EQ(answer, 2);
}

TEST_F(TextBoxTest, InfoBoxShowsProgressUntilItIsClosed) {
  void* box = nullptr;
  efi::HotKey pressed{};
  const auto run = [&](InfoBoxAction action, const char16_t* message, size_t percent) {
    return RunInfoBox(action, u"Copying", message, u"Wait", percent, &box, &pressed);
  };
  EXPECT_EQ(run(InfoBoxAction::Update, nullptr, 1), Status::Unsupported);
  ASSERT_EQ(run(InfoBoxAction::Open, u"First", 0), Status::Success);

  keys.Press(u'q');
  run(InfoBoxAction::Update, nullptr, 37);
  EXPECT_TRUE(Shows(u"37%") && Shows(u"First") && Shows(u"│███████ "));
  EXPECT_EQ(pressed.unicodeChar, u'q');
  run(InfoBoxAction::Update, u"A second and much longer message", 250);
  EXPECT_TRUE(Shows(u"100%") && Shows(u"█│") && Shows(u"A second and much longer message"));

  EXPECT_EQ(run(InfoBoxAction::Close, nullptr, 0), Status::Success);
  EXPECT_FALSE(Shows(u"│"));
  EXPECT_EQ(run(InfoBoxAction::Close, nullptr, 0), Status::Unsupported);
}

TEST_F(TextBoxTest, TimedBoxGoesAway) {
  efi::Event timer = nullptr;
  ShowTimedTextBox(u"Note", u"Stays", 0, &timer);
  ASSERT_EQ(ShowTimedTextBox(u"Note", u"Brief", 3, &timer), Status::Success);
  firmware.clock.Advance(2900ms);
  EXPECT_TRUE(Shows(u"Brief"));
  firmware.clock.Advance(200ms);
  EXPECT_FALSE(Shows(u"│"));
  EXPECT_FALSE(firmware.clock.IsOpen(timer));
}

// The event is the caller's: closing it early keeps the box up, and nothing closes it a second time.
TEST_F(TextBoxTest, TheTimerOfATimedBoxIsClosedOnce) {
  const size_t openBefore = firmware.clock.OpenEvents();
  efi::Event kept = nullptr;
  ASSERT_EQ(ShowTimedTextBox(u"Note", u"Kept", 2, &kept), Status::Success);
  ASSERT_EQ(BootServices().CloseEvent(kept), Status::Success);
  firmware.clock.Advance(3s);
  EXPECT_TRUE(Shows(u"Kept"));

  efi::Event first = nullptr, second = nullptr;
  ASSERT_EQ(ShowTimedTextBox(u"Note", u"First", 1, &first), Status::Success);
  ASSERT_EQ(ShowTimedTextBox(u"Note", u"Second", 3, &second), Status::Success);
  EXPECT_FALSE(Shows(u"Kept") || Shows(u"First"));
  EXPECT_TRUE(firmware.clock.IsOpen(first)) << "a replaced box's timer is left to its caller and to itself";
  firmware.clock.Advance(1500ms);
  EXPECT_FALSE(firmware.clock.IsOpen(first));
  EXPECT_TRUE(Shows(u"Second")) << "the first timer closes no box but its own";
  firmware.clock.Advance(2s);
  EXPECT_FALSE(Shows(u"│"));
  EXPECT_FALSE(firmware.clock.IsOpen(second));
  EXPECT_EQ(firmware.clock.OpenEvents(), openBefore);
}

TEST_F(TextBoxTest, TimedBoxLeavesAScreenThatHasChangedHandsAlone) {
  engine::GraphicsOutputInterface() = &firmware.display.protocol();
  engine::Engine().graphicalPostActive = true;
  ShowTimedTextBox(u"Note", u"Over the logo", 1, nullptr);
  engine::Engine().state = engine::EngineState::GraphicalSetup;
  firmware.display.pixelsWritten = 0;
  firmware.clock.Advance(2s);
  EXPECT_TRUE(firmware.Logged("text box closed"));
  EXPECT_EQ(firmware.display.pixelsWritten, 0);
}

class InputDialogTest : public TextBoxTest {
 protected:
  static efi::Boolean EFIAPI NoRepeats(size_t, char16_t character, const char16_t* text) {
    return std::u16string_view(text).find(character) == std::u16string_view::npos;
  }

  Status Run() { return RunInputDialog(engine::OwnHiiHandle(), AddString(u"Account"), fields, 3, NoRepeats); }

  char16_t pin[4] = u"1";
  char16_t name[9] = u"";
  char16_t secret[9] = u"";
  efi::InputFieldItem fields[3] = {{AddString(u"PIN"), 3, efi::InputKind::Digits, false, pin},
                                   {AddString(u"Name"), 8, efi::InputKind::Validated, false, name},
                                   {AddString(u"Secret"), 8, efi::InputKind::Anything, true, secret}};
};

TEST_F(InputDialogTest, FiltersWhatIsTypedAndCopiesItOnAccept) {
  keys.Type(u"a!789\tanné\rp\u00E9w?\b");
  keys.Then([&] { EXPECT_TRUE(Shows(u"PIN  [178]") && Shows(u"[ané     ]") && Shows(u"[**      ]")); });
  keys.Type({ScanCode::Home, u'\b', ScanCode::End, kEnter});
  {
    const TplGuard notification(efi::Tpl::Callback);
    EXPECT_EQ(Run(), Status::Success);
    EXPECT_EQ(CurrentTpl(), efi::Tpl::Callback);
  }
  EXPECT_EQ(std::u16string(pin) + u'|' + name + u'|' + secret, u"17|ané|pw");
}

TEST_F(InputDialogTest, LeavesTheBuffersAloneOtherwise) {
  keys.Type({u'2', kEnter, u'x', kEscape});
  EXPECT_EQ(Run(), Status::Aborted);
  EXPECT_EQ(std::u16string(pin) + name, u"1");

  fields[1].maxLength = 0;
  EXPECT_EQ(Run(), Status::InvalidParameter);
  fields[1].maxLength = 200;
  EXPECT_EQ(Run(), Status::Unsupported);
}

class PostMenuTest : public TextBoxTest {
 protected:
  efi::PostMenuItem& Add(std::u16string_view label, MenuItemKind kind = MenuItemKind::Normal, efi::HotKey key = {}) {
    return items.emplace_back(
        efi::PostMenuItem{label.empty() ? efi::StringId{0} : AddString(label), 0, key, 0, nullptr, 0, kind});
  }

  void OnChoice(size_t index, std::function<void()> action) {
    action_ = std::move(action);
    items[index].userData = reinterpret_cast<uint64_t>(&action_);
    items[index].callback = CallAction;
  }

  Status Run() {
    return RunPostMenu(nullptr, AddString(u"Choose"), AddString(u"Line 1\r\nLine 2"), items.data(), items.size(),
                       &selection);
  }

  std::vector<efi::PostMenuItem> items;
  uint16_t selection = 0;

 private:
  static void EFIAPI CallAction(uint64_t action, void*, uint16_t*) {
    (*reinterpret_cast<std::function<void()>*>(action))();
  }

  std::function<void()> action_;
};

TEST_F(PostMenuTest, ArrowsSkipWhatCannotBeChosenAndWrap) {
  Add(u"off", MenuItemKind::Disabled);
  Add(u"placeholder").label = efi::PostMenuItem::kPlaceholder;
  Add(u"first");
  Add(u"");
  Add(u"last");
  const struct {
    std::initializer_list<fake::Key> typed;
    uint16_t chosen;
  } kCases[] = {
      {{kEnter}, 2},
      {{ScanCode::Down, kEnter}, 4},
      {{ScanCode::Down, ScanCode::Down, kEnter}, 2},
      {{ScanCode::Up, kEnter}, 4},
  };
  for (const auto& [typed, chosen] : kCases) {
    selection = 0;
    keys.Type(typed);
    EXPECT_EQ(Run(), Status::Success);
    EXPECT_EQ(selection, chosen);
  }
}

TEST_F(PostMenuTest, ALongListScrollsWithTheSelection) {
  for (int i = 0; i < 30; ++i) Add(Widen("Item " + std::to_string(i) + "."));
  selection = 18;
  keys.Type({ScanCode::Down});
  keys.Then([&] {
    EXPECT_TRUE(Shows(u"Item 1.") && Shows(u"▼") && Shows(u"Line 2") && !Shows(u"Item 0.") && !Shows(u"Item 20."));
    EXPECT_EQ(ColorsOf(u"Item 19."), 0x0F);
  });
  keys.Type({kEscape});
  EXPECT_EQ(Run(), Status::Aborted);
  EXPECT_FALSE(Shows(u"│"));
}

TEST_F(PostMenuTest, FollowsWhatACallbackChanges) {
  Add(u"one");
  Add(u"two", MenuItemKind::Hidden);
  Add(u"three", MenuItemKind::Normal, {ScanCode::None, u't', 0});
  Add(u"reveal", MenuItemKind::Hidden, {ScanCode::F2, 0, 0});
  OnChoice(3, [&] {
    items[0].kind = MenuItemKind::Disabled;
    items[1].kind = MenuItemKind::Normal;
  });
  keys.Type({ScanCode::F2});
  keys.Then([&] { EXPECT_EQ(ColorsOf(u"two"), 0x0F); });
  keys.Type({u't'});
  EXPECT_EQ(Run(), Status::Success);
  EXPECT_EQ(selection, 2);
}

TEST_F(PostMenuTest, AnAbortKeyTakesThePlaceOfEsc) {
  Add(u"leave", MenuItemKind::AbortKey, {ScanCode::F4, 0, 0});
  EXPECT_EQ(Run(), Status::Unsupported);

  Add(u"off", MenuItemKind::Disabled);
  bool stillOpen = false;
  keys.Type({kEscape, ScanCode::Down, ScanCode::Up, kEnter});
  keys.Then([&] { stillOpen = true; });
  keys.Type({ScanCode::F4});
  EXPECT_EQ(Run(), Status::Aborted);
  EXPECT_TRUE(stillOpen);
}

// The board's pointer. Once armed it holds one button after another, a reading each, and at the end of the list it
// lets the keys that follow come.
class ScriptedPointer : public efi::PointerProtocol, public fake::Single<ScriptedPointer> {
 public:
  ScriptedPointer() : efi::PointerProtocol{} {
    Update = [](efi::PointerProtocol*) EFIAPI { return current->Next(); };
    GetPosition = [](efi::PointerProtocol*, uint32_t* x, uint32_t* y, uint32_t* z) EFIAPI {
      *x = current->x_, *y = current->y_, *z = 0;
      return Status::Success;
    };
    SetArea = [](efi::PointerProtocol*, uint32_t, uint32_t, uint32_t, uint32_t) EFIAPI { return Status::Success; };
    GetButton = [](efi::PointerProtocol*, efi::PointerButton* button) EFIAPI {
      *button = current->held_;
      return Status::Success;
    };
    installation_ = *Installation::Make(static_cast<efi::PointerProtocol&>(*this));
    engine::GraphicsOutputInterface() = &fake::Firmware::current->display.protocol();
  }

  // Over the middle of that cell of the console, whose grid lies centred on the 1024 x 768 screen.
  void Arm(engine::TextPoint cell, std::vector<efi::PointerButton> buttons, std::function<void()> then) {
    const fake::TextConsole& console = fake::Firmware::current->console;
    x_ = static_cast<uint32_t>((1024 - console.size().columns * 8) / 2 + cell.column * 8 + 4);
    y_ = static_cast<uint32_t>((768 - console.size().rows * 19) / 2 + cell.row * 19 + 9);
    buttons_ = std::move(buttons);
    then_ = std::move(then);
    next_ = 0;
  }

 private:
  Status Next() {
    if (next_ < buttons_.size()) {
      held_ = buttons_[next_++];
    } else if (then_) {
      std::exchange(then_, nullptr)();
    }
    return Status::Success;
  }

  std::vector<efi::PointerButton> buttons_;
  std::function<void()> then_;
  size_t next_ = 0;
  efi::PointerButton held_ = efi::PointerButton::None;
  uint32_t x_ = 0;
  uint32_t y_ = 0;
  Installation installation_;
};

constexpr engine::TextPoint kScreenCorner{0, 0};
const std::vector<efi::PointerButton> kLeftClick{efi::PointerButton::Left, efi::PointerButton::None,
                                                 efi::PointerButton::None};
const std::vector<efi::PointerButton> kRightClick{efi::PointerButton::Right, efi::PointerButton::None};
const std::vector<efi::PointerButton> kLeftPress{efi::PointerButton::Left};

// Beside the menu a click or a right click is an Esc while the graphical setup runs, and nothing otherwise.
TEST_F(PostMenuTest, APointerBesideTheMenuIsEscWhileSetupRuns) {
  using engine::EngineState;
  const struct {
    const char* what;
    EngineState state;
    bool besideTheMenu;
    std::vector<efi::PointerButton> buttons;
    Status result;
  } kCases[] = {
      {"click beside", EngineState::GraphicalSetup, true, kLeftClick, Status::Aborted},
      {"right click beside", EngineState::GraphicalSetup, true, kRightClick, Status::Aborted},
      {"button held beside", EngineState::GraphicalSetup, true, kLeftPress, Status::Success},
      {"click on the menu", EngineState::GraphicalSetup, false, kLeftClick, Status::Success},
      {"click beside at power-on", EngineState::BootSelectionReady, true, kLeftClick, Status::Success},
  };
  Add(u"first");
  Add(u"second");
  ScriptedPointer pointer;
  for (const auto& test : kCases) {
    engine::Engine().state = test.state;
    keys.Then([&] {
      pointer.Arm(test.besideTheMenu ? kScreenCorner : PositionOf(u"second"), test.buttons,
                  [&] { keys.Type({kEnter}); });
    });
    EXPECT_EQ(Run(), test.result) << test.what;
  }
}

// A click beside the field that is being edited takes back what was typed into it since its last Enter.
TEST_F(InputDialogTest, APointerBesideTheFieldUndoesItsEdit) {
  const struct {
    const char* what;
    std::initializer_list<fake::Key> typed;
    bool besideTheField;
    std::initializer_list<fake::Key> then;
    std::u16string stored;
  } kCases[] = {
      {"click beside", {u'2'}, true, {kEnter, kEnter, kEnter}, u"1|"},
      {"click on the field", {u'2'}, false, {kEnter, kEnter, kEnter}, u"12|"},
      {"after an Enter", {u'2', kEnter, u'x'}, true, {kEnter, kEnter}, u"12|"},
  };
  ScriptedPointer pointer;
  for (const auto& test : kCases) {
    std::copy_n(u"1", 2, pin);
    name[0] = 0;
    keys.Type(test.typed);
    keys.Then([&] {
      pointer.Arm(test.besideTheField ? kScreenCorner : PositionOf(u"[12"), kLeftClick, [&] { keys.Type(test.then); });
    });
    EXPECT_EQ(Run(), Status::Success) << test.what;
    EXPECT_EQ(std::u16string(pin) + u'|' + name, test.stored) << test.what;
  }
}

}  // namespace
}  // namespace forms
