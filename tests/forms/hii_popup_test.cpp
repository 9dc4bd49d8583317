/*
 * Asks questions through CreatePopup and checks the selection that comes back, along both ways a
 * question can reach the user. With no dialogs bound, the question is drawn on the fixture's text
 * screen and answered by keys that were queued beforehand. With a PopupDialogs bound to the seam,
 * the recorded dialog answers and the text screen stays empty. The keys have to be queued before
 * Create is called, since a box returns once it is answered.
 */
#include "forms/browser/hii_popup.h"

#include "engine/strings/hii_strings.h"
#include "tests/forms/console_fixture.h"

namespace forms {
namespace {

using efi::PopupSelection;
using efi::PopupStyle;
using efi::PopupType;
using efi::ScanCode;
using fake::kEnter;

class HiiPopupTest : public ConsoleTest {
 protected:
  Status Create(PopupStyle style, PopupType type, efi::HiiHandle handle, efi::StringId message,
                PopupSelection* selection) {
    return popup.CreatePopup(&popup, style, type, handle, message, selection);
  }

  efi::HiiPopup& popup = HiiPopupInterface();
  const efi::StringId question = AddString(u"Enroll the keys?");
};

TEST_F(HiiPopupTest, AQuestionThatIsNotWellFormedIsRefusedWithoutABox) {
  const efi::HiiHandle strings = engine::OwnHiiHandle();
  // Each row spoils one argument and leaves the others valid, so a refusal can be put down to that
  // argument alone.
  const struct {
    const char* what;
    PopupStyle style;
    PopupType type;
    efi::HiiHandle handle;
    efi::StringId message;
  } kCases[] = {
      {"no package", PopupStyle::Info, PopupType::Ok, nullptr, question},
      {"no message", PopupStyle::Info, PopupType::Ok, strings, 0},
      {"a message that the package lacks", PopupStyle::Info, PopupType::Ok, strings, 0xFFF0},
      {"an unknown style", PopupStyle(3), PopupType::Ok, strings, question},
      {"an unknown type", PopupStyle::Error, PopupType(4), strings, question},
  };
  for (const auto& test : kCases) {
    PopupSelection selection = PopupSelection::No;
    EXPECT_EQ(Create(test.style, test.type, test.handle, test.message, &selection), Status::InvalidParameter)
        << test.what;
    EXPECT_EQ(selection, PopupSelection::No) << test.what;
  }
  EXPECT_FALSE(Shows(u"Enroll the keys?"));
}

TEST_F(HiiPopupTest, OnTheTextScreenTheButtonsOfEachTypeGiveTheirSelections) {
  // Enter takes the button in focus, at first the leftmost, and Right moves one on: of Yes, No and
  // Cancel, two Rights and Enter give Cancel. The title follows from the style, not from the type.
  const struct {
    PopupStyle style;
    PopupType type;
    std::initializer_list<fake::Key> keys;
    PopupSelection selection;
    const char16_t* title;
  } kCases[] = {
      {PopupStyle::Info, PopupType::Ok, {kEnter}, PopupSelection::Ok, u"NOTICE"},
      {PopupStyle::Warning, PopupType::OkCancel, {ScanCode::Right, kEnter}, PopupSelection::Cancel, u"WARNING"},
      {PopupStyle::Error, PopupType::YesNo, {kEnter}, PopupSelection::Yes, u"ERROR"},
      {PopupStyle::Info, PopupType::YesNo, {ScanCode::Right, kEnter}, PopupSelection::No, u"NOTICE"},
      {PopupStyle::Info, PopupType::YesNoCancel, {ScanCode::Right, kEnter}, PopupSelection::No, u"NOTICE"},
      {PopupStyle::Info,
       PopupType::YesNoCancel,
       {ScanCode::Right, ScanCode::Right, kEnter},
       PopupSelection::Cancel,
       u"NOTICE"},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(&test - kCases);
    // Queued ahead of the keys, so that the screen is read before Enter closes the box.
    keys.Then([&] {
      EXPECT_TRUE(Shows(test.title));
      EXPECT_TRUE(Shows(u"Enroll the keys?"));
    });
    keys.Type(test.keys);
    // 0xFF is none of the expected selections, so a call that succeeds without writing one fails
    // the comparison.
    PopupSelection selection{0xFF};
    EXPECT_EQ(Create(test.style, test.type, engine::OwnHiiHandle(), question, &selection), Status::Success);
    EXPECT_EQ(selection, test.selection);
  }
  keys.Type({kEnter});
  EXPECT_EQ(Create(PopupStyle::Info, PopupType::Ok, engine::OwnHiiHandle(), question, nullptr), Status::Success)
      << "the selection may be left out";
}

class RecordedDialogs : public PopupDialogs {
 public:
  std::optional<size_t> RunButtonBox(std::u16string_view title, std::u16string_view message,
                                     std::span<const Str> buttons) override {
    shown.push_back({std::u16string(title), std::u16string(message), {buttons.begin(), buttons.end()}});
    return answer;
  }

  // Owns copies, because the views and the span that RunButtonBox receives are borrowed for the
  // call, while the test looks at them afterwards.
  struct Box {
    std::u16string title;
    std::u16string message;
    std::vector<Str> buttons;
  };
  std::vector<Box> shown;
  // An index into the buttons: 1 takes the second, which is No among Yes, No and Cancel. An empty
  // answer stands for no dialog on screen, and the question then falls to the text screen.
  std::optional<size_t> answer = 1;
};

TEST_F(HiiPopupTest, WhileSetupIsOnScreenItsDialogAsksInstead) {
  RecordedDialogs& dialogs = Seam<PopupDialogs>::Bind<RecordedDialogs>();
  PopupSelection selection{};
  EXPECT_EQ(Create(PopupStyle::Warning, PopupType::YesNoCancel, engine::OwnHiiHandle(), question, &selection),
            Status::Success);
  EXPECT_EQ(selection, PopupSelection::No);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].title, u"WARNING");
  EXPECT_EQ(dialogs.shown[0].message, u"Enroll the keys?");
  EXPECT_THAT(dialogs.shown[0].buttons, testing::ElementsAre(Str::Yes, Str::No, Str::Cancel));
  EXPECT_FALSE(Shows(u"Enroll the keys?"));

  dialogs.answer.reset();
  keys.Type({kEnter});
  EXPECT_EQ(Create(PopupStyle::Info, PopupType::OkCancel, engine::OwnHiiHandle(), question, &selection),
            Status::Success);
  EXPECT_EQ(selection, PopupSelection::Ok) << "without setup on screen, the text screen asks";
  Seam<PopupDialogs>::Unbind();
}

}  // namespace
}  // namespace forms
