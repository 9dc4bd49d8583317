/*
 * Changes, retrieves, stores and discards question values with a driver on the other side, and
 * checks what the driver is asked and what becomes of its answers. The fixture's driver logs its
 * calls as text, such as "CHANGING 1 = 7" for action, question id and value, and runs onCallback,
 * through which a test plays the driver. A value lives in two places: Working() shows setup's
 * copy, and driver.buffer what the driver has stored, which an edit reaches when it is applied. A
 * test that sets onCallback before loading the driver also sees the callbacks of opening.
 */
#include "forms/values/question_callbacks.h"

#include "engine/security/passwords.h"
#include "engine/strings/hii_strings.h"
#include "forms/browser/form_browser.h"
#include "forms/browser/setup_screens.h"
#include "forms/browser/setup_teardown.h"
#include "forms/values/page_actions.h"
#include "forms/values/question_values.h"
#include "tests/forms/recorded_screens.h"
#include "tests/forms/values_fixture.h"

namespace forms {
namespace {

using namespace ifr;
using efi::BrowserAction;
using efi::BrowserActionRequest;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class QuestionCallbacksTest : public ValuesTest {
 protected:
  static Result<std::u16string> BrowserData() {
    char16_t text[64];
    // The size is in bytes, not characters. A failed call returns its status from here through
    // TRY, so the text is read only after a success.
    size_t size = sizeof text;
    TRY(FormBrowser2Interface().BrowserCallback(nullptr, &size, text, true, &kFormSetGuid, u"Data"));
    return std::u16string(text);
  }

  static Status SetBrowserData(std::u16string text) {
    // The size counts the terminating NUL. With neither GUID nor name, the browser picks the store
    // that belongs to the question being asked about, so this works only from inside a callback.
    size_t size = (text.size() + 1) * sizeof(char16_t);
    return FormBrowser2Interface().BrowserCallback(nullptr, &size, text.data(), false, nullptr, nullptr);
  }

  void RequestOn(BrowserAction action, BrowserActionRequest request) {
    // Captures by value, since the hook runs long after this function has returned. The other
    // actions are answered with success and no request.
    driver.onCallback = [=](FormDriver::Call call) {
      if (call.action == action) call.request = request;
      return Status::Success;
    };
  }

  // Page 1 leads to 2, which leads back and on to 3. Nothing on them leads to 4.
  void LoadLinkedPages() {
    // Question 5 would end at 0xFFFE + 8 = 0x10006, far outside the four bytes of the store, so
    // applying and discarding the linked pages also meet a question that has no bytes there.
    LoadDriver(Form(4, Numeric({.id = 4, .offset = 3}) + Ref(1)) + Form(1, Numeric({.flags = kCallback}) + Ref(2)) +
                   Form(2, Numeric({.id = 2, .offset = 1}) + Ref(1) + Ref(3)) +
                   Form(3, Numeric({.id = 3, .offset = 2}) + Numeric<uint64_t>({.id = 5, .offset = 0xFFFE})),
               {1, 1, 1, 1});
    // Requests about a form act on the page on screen. The edits below leave the working copy at
    // {1, 2, 2, 2} over a stored {1, 1, 1, 1}; they cause no callbacks, as question 1 alone has
    // the flag.
    Tables().currentPage = Page(1).index;
    for (const efi::QuestionId id : {2, 3, 4}) Set(Control(id), 2);
  }

  RecordedScreens& screens = Seam<SetupScreens>::Bind<RecordedScreens>();
};

TEST_F(QuestionCallbacksTest, ADriverSeesARunFromOpenToCloseAndTheOldValueWhileItIsAsked) {
  std::vector<std::u16string> seen;
  // Set before the driver is loaded, so that the log begins with FORM_OPEN. The 99 written there
  // must not become the value: RETRIEVE still reports the stored 5.
  driver.onCallback = [&](FormDriver::Call call) {
    if (call.action <= BrowserAction::Changed) seen.push_back(*BrowserData());
    if (call.action == BrowserAction::FormOpen) call.value.u8 = 99;
    return Status::Success;
  };
  LoadDriver(Form(1, Numeric({.id = 1, .offset = 1, .flags = kCallback}) + Numeric({.id = 2})), {0xAA, 5});
  EXPECT_EQ(Set(Control(1), 7), Status::Success);
  RunFormCallbacksForAllPages(CallbackReason::FormClose);

  EXPECT_THAT(driver.calls,
              ElementsAre("FORM_OPEN 1 = 0", "RETRIEVE 1 = 5", "CHANGING 1 = 7", "CHANGED 1 = 7", "FORM_CLOSE 1 = 7"));
  // VALUE puts the highest offset first: 05aa is 0xAA at offset 0 and 5 at offset 1. The store
  // still holds the old 5 during CHANGING and the new 7 during CHANGED.
  EXPECT_THAT(seen, ElementsAre(u"OFFSET=0&WIDTH=2&VALUE=05aa", u"OFFSET=0&WIDTH=2&VALUE=07aa"));

  InvokeQuestionCallback(Control(1), CallbackReason::FormOpen);
  EXPECT_EQ(Working(Control(1)), (Bytes{0xAA, 7})) << "form open stores nothing";
}

TEST_F(QuestionCallbacksTest, TheAnswersToChangingAndChangedDecideWhatIsKept) {
  // Four different numbers tell where the kept value came from: 4 is stored in the driver, 5 stood
  // in the working copy, 7 is typed, and 8 is what the driver puts in its place. NotFound keeps
  // the 8 but skips CHANGED, and an Unsupported confirmation counts as no objection, while other
  // errors shown here bring back the 5.
  const struct {
    Status answer;
    BrowserActionRequest request;
    Status confirmation;
    Status result;
    uint8_t kept;
    std::vector<std::string> calls;
  } kCases[] = {
      {Status::Success, {}, Status::Success, Status::Success, 8, {"CHANGING 1 = 7", "CHANGED 1 = 8"}},
      {Status::NotFound, {}, Status::Success, Status::NotFound, 8, {"CHANGING 1 = 7"}},
      {Status::Unsupported, {}, Status::Success, Status::Unsupported, 5, {"CHANGING 1 = 7"}},
      {Status::AccessDenied,
       BrowserActionRequest::FormApply,
       Status::Success,
       Status::AccessDenied,
       5,
       {"CHANGING 1 = 7"}},
      {Status::Success,
       BrowserActionRequest::FormDiscard,
       Status::Success,
       Status::Success,
       4,
       {"CHANGING 1 = 7", "CHANGED 1 = 8"}},
      // The confirmation is where some drivers check a value, and then the value that stood before comes back.
      {Status::Success, {}, Status::InvalidParameter, Status::InvalidParameter, 5, {"CHANGING 1 = 7", "CHANGED 1 = 8"}},
      {Status::Success, {}, Status::Unsupported, Status::Success, 8, {"CHANGING 1 = 7", "CHANGED 1 = 8"}},
  };
  LoadDriver(Form(1, Numeric({.flags = kCallback})), {4});
  Tables().currentPage = Page(1).index;
  for (const auto& test : kCases) {
    SCOPED_TRACE(testing::PrintToString(test.calls) + " " + testing::PrintToString(test.confirmation));
    // Puts the 5 back without asking the driver, so that a row does not depend on what the one
    // before it kept.
    SetQuestionBytes(Control(1), Bytes{5});
    driver.calls.clear();
    driver.onCallback = [&](FormDriver::Call call) {
      if (call.action != BrowserAction::Changing) return test.confirmation;
      call.value.u8 = 8;
      call.request = test.request;
      return test.answer;
    };
    EXPECT_EQ(Set(Control(1), 7), test.result);
    EXPECT_EQ(Working(Control(1)), Bytes{test.kept});
    EXPECT_EQ(driver.calls, test.calls);
    // No row stores anything, not even the one that asks for FormApply, because the refusal that
    // comes with it wins over the request.
    EXPECT_EQ(driver.buffer, Bytes{4});
  }
}

TEST_F(QuestionCallbacksTest, AnOrderedListTravelsWhole) {
  constexpr size_t kWidth = 4 * sizeof(uint64_t);
  // The list takes 4 * 8 = 32 bytes and the store has one more, which shows whether a write runs
  // past the list.
  LoadDriver(Form(1, OrderedList({.flags = kCallback}, 4, Option<uint64_t>(9, 1))), Bytes(kWidth + 1, 1));
  driver.onCallback = [&](FormDriver::Call call) {
    EXPECT_EQ(call.type, efi::IfrType::Buffer);
    // Reaches the last of the 32 bytes through the address of the value, far beyond the size of a
    // single number. The change from 2 to 3 has to come back, which needs the entire list to be
    // lent and copied.
    if (call.action == BrowserAction::Changing) ++reinterpret_cast<uint8_t*>(&call.value)[kWidth - 1];
    return Status::Success;
  };
  ChangeQuestionValue(Control(1), Bytes(kWidth, 2));

  Bytes expected(kWidth - 1, 2);
  expected.insert(expected.end(), {3, 1});
  EXPECT_EQ(Working(Control(1)), expected);
}

TEST_F(QuestionCallbacksTest, AReturnedStringIsCutToItsQuestionAndUsesUpNoIds) {
  constexpr efi::StringId kLongText = 30;
  // Two characters fill the four bytes of the question, so the cut text "lo" has no room for a
  // NUL. The 0xEE behind them must stay.
  const auto handle = LoadDriver(Form(1, String({.flags = kCallback}, 2)), {0, 0, 0, 0, 0xEE});
  firmware.hii.PutString(handle, kLongText, u"long text");
  const size_t ids = firmware.hii.StringIds();

  // The first answer names a string that is too long, the second an id that the package lacks,
  // which leaves the typed "ab" in place.
  for (const auto& [answer, kept] : {std::pair{kLongText, u"lo"}, {0x7777, u"ab"}}) {
    efi::StringId sent = 0;
    driver.onCallback = [&, answer = answer](FormDriver::Call call) {
      if (call.action != BrowserAction::Changing) return Status::Success;
      // Notes the id that setup lent and hands back the driver's own. The lent string still holds
      // the typed text here and is empty once the change is over.
      sent = std::exchange(call.value.string, answer);
      EXPECT_EQ(engine::GetHiiString(handle, sent), u"ab");
      return Status::Success;
    };
    ChangeQuestionValue(Control(1), BytesOf(u"ab"));
    EXPECT_EQ(WideTextOf(*GetQuestionBytes(Control(1))), kept);
    EXPECT_EQ(Working(Control(1)).back(), 0xEE);
    EXPECT_EQ(engine::GetHiiString(handle, sent), u"");
  }
  EXPECT_EQ(firmware.hii.StringIds(), ids);
}

// The text lies in the driver's package while it is asked, and is emptied afterwards, whatever the driver did with it;
// an empty text over a string that is empty already is not written again.
TEST_F(QuestionCallbacksTest, AStringIsTheDriversWhileItIsAskedAndEmptyAfterwards) {
  const auto handle = LoadDriver(Form(1, String({.flags = kCallback}, 2)), {0, 0, 0, 0, 0});
  struct Seen {
    efi::StringId id;
    std::u16string text;
  };
  std::vector<Seen> seen;
  std::u16string fill;
  driver.onCallback = [&](FormDriver::Call call) {
    if (call.action != BrowserAction::Retrieve) return Status::Success;
    seen.push_back({call.value.string, engine::GetHiiString(handle, call.value.string)});
    if (!fill.empty()) engine::SetHiiStringForLanguage(handle, call.value.string, "en-US", fill);
    return Status::Success;
  };
  // Runs one round of retrieval and returns how many strings it wrote. The string has to be empty
  // again after each round, whether the text in it came from setup or from the driver.
  const auto retrieve = [&] {
    const size_t writes = firmware.hii.stringWrites;
    RunFormCallbacksForAllPages(CallbackReason::Retrieve);
    EXPECT_EQ(engine::GetHiiString(handle, seen.back().id), u"");
    return firmware.hii.stringWrites - writes;
  };

  // The count of the first round is not looked at, since the string may have to be set up then;
  // from the second on, an empty value needs no write.
  retrieve();
  EXPECT_EQ(retrieve(), 0u) << "an empty text over an empty string";
  fill = u"xy";
  EXPECT_GT(retrieve(), 0u) << "the driver's own text is cleared";
  fill.clear();
  ASSERT_EQ(SetQuestionBytes(Control(1), BytesOf(u"ab")), Status::Success);
  retrieve();
  EXPECT_THAT(seen, testing::Each(testing::Field(&Seen::id, seen.front().id)));
  std::vector<std::u16string> texts;
  for (const Seen& one : seen) texts.push_back(one.text);
  // The text is noted before the driver fills the string, so the third round sees an empty one
  // although "xy" is put there during it; the fourth sees the value set in between.
  EXPECT_THAT(texts, ElementsAre(u"", u"", u"", u"ab"));
}

// The emptied string is not read again before it is lent once more, unless a driver has run since: here one that
// fills it while it is asked about another question.
TEST_F(QuestionCallbacksTest, AStringThatADriverFilledBetweenTwoQuestionsIsNotLentAsEmpty) {
  // The numeric question has to stand between the two strings. Its callback fills the string that
  // was lent for question 1, so if setup trusted its memory of having emptied it, question 3 would
  // be shown "zz".
  const auto handle = LoadDriver(
      Form(1, String({.id = 1, .flags = kCallback}, 2) + Numeric({.id = 2, .offset = 4, .flags = kCallback}) +
                  String({.id = 3, .offset = 6, .flags = kCallback}, 2)),
      Bytes(10));
  efi::StringId lent = 0;
  std::map<efi::QuestionId, std::u16string> seen;
  driver.onCallback = [&](FormDriver::Call call) {
    if (call.action != BrowserAction::Retrieve) return Status::Success;
    if (call.question == 1) lent = call.value.string;
    if (call.question == 2 && lent) engine::SetHiiStringForLanguage(handle, lent, "en-US", u"zz");
    if (call.question != 2) seen[call.question] = engine::GetHiiString(handle, call.value.string);
    return Status::Success;
  };
  RunFormCallbacksForAllPages(CallbackReason::Retrieve);
  EXPECT_EQ(seen[1], u"");
  EXPECT_EQ(seen[3], u"");
}

TEST_F(QuestionCallbacksTest, APasswordIsEncodedExactlyOnce) {
  firmware.variables.Put(kPasswords, Bytes(sizeof(engine::PasswordRecord)));
  const efi::IfrPassword password{Question{.flags = kCallback}.Header(), 0, engine::kMaxPasswordLength};
  Publish(FormSet(VarStore("Passwords", 81) + Form(1, Op(Code::Password, password))), driver.handle);
  EnterSetup();

  std::u16string seen;
  driver.onCallback = [&](FormDriver::Call call) {
    if (call.action == BrowserAction::Changing) seen = engine::GetHiiString(Control(1).handle, call.value.string);
    return Status::Success;
  };
  // The order matters: the old value is put aside, the typed text is kept as pending, and only
  // then is the driver asked. It sees the plain "secret", while the question afterwards holds the
  // encoded bytes.
  SaveControlValueBeforeChange(&Control(1));
  StorePendingControlText(&Control(1), u"secret");
  InvokeQuestionCallback(Control(1), CallbackReason::Change);
  EXPECT_EQ(seen, u"secret");

  const Bytes encoded = ToBytes(engine::DuplicateEncodedPassword(u"secret", 40).bytes());
  EXPECT_EQ(*GetQuestionBytes(Control(1)), encoded);
  // A later retrieval passes the stored value through the driver again, and the bytes have to come
  // out as they went in, not encoded a second time.
  RunFormCallbacksForAllPages(CallbackReason::Retrieve);
  EXPECT_EQ(*GetQuestionBytes(Control(1)), encoded);
}

TEST_F(QuestionCallbacksTest, ActionsSendTheirStringsAndReferencesGetNoChanged) {
  constexpr efi::StringId kConfiguration = 40, kPrompt = 41;
  const efi::IfrAction action{Question{.flags = kCallback, .store = 0, .prompt = kPrompt}.Header(), kConfiguration};
  // Written as a plain op because ifr::Ref sets no callback flag.
  const Ops reference = Op(Code::Ref, Question{.id = 2, .flags = kCallback, .store = 0}.Header(), efi::FormId{1});
  const auto handle = LoadDriver(Form(1, Op(Code::Action, action) + reference), {0});
  firmware.hii.PutString(handle, kConfiguration, u"GUID=0&NAME=0&PATH=01010600001f7fff0400&OFFSET=0&WIDTH=1&VALUE=2a");
  driver.calls.clear();

  // A change of an action sends the id of its configuration string, 40, with both calls.
  // SendActionQuestionCallback sends the prompt, 41, with CHANGING alone, and a reference gets no
  // CHANGED either. NotifyQuestionChanged passes on an id and a value that are on no form here.
  InvokeQuestionCallback(Control(1), CallbackReason::Change);
  SendActionQuestionCallback(Control(1));
  InvokeQuestionCallback(Control(2), CallbackReason::Change);
  NotifyQuestionChanged(handle, 9, 300);
  EXPECT_THAT(driver.calls,
              ElementsAre("CHANGING 1 = 40", "CHANGED 1 = 40", "CHANGING 1 = 41", "CHANGING 2 = 0", "CHANGED 9 = 300"));

  // The configuration string goes to the driver as it stands, so the 0x2A arrives in its buffer
  // without an edit in the working copy.
  EXPECT_EQ(RouteActionQuestionConfig(Control(1)), Status::Success);
  EXPECT_EQ(driver.buffer, Bytes{0x2A});
}

TEST_F(QuestionCallbacksTest, ApplyingAFormStoresItAndThePagesItLeadsTo) {
  LoadLinkedPages();
  RequestOn(BrowserAction::Changed, BrowserActionRequest::FormSubmitExit);
  Set(Control(1), 2);
  // Pages 1, 2 and 3 are stored. Question 4 is on the page that nothing leads to, so its edit
  // stays in the working copy and the driver keeps its 1.
  EXPECT_EQ(driver.buffer, (Bytes{2, 2, 2, 1}));
  EXPECT_EQ(Working(Control(1)), (Bytes{2, 2, 2, 2}));
  EXPECT_THAT(screens.calls, ElementsAre("back"));

  // When the driver refuses the data, the edit to 3 is kept in the working copy, so that the user
  // can try again from the page, which stays open.
  driver.routeStatus = Status::VolumeFull;
  Set(Control(1), 3);
  EXPECT_THAT(boxes.shown, ElementsAre(testing::HasSubstr("could not be saved")));
  EXPECT_THAT(screens.calls, ElementsAre("back")) << "the page stays open";
  EXPECT_EQ(Working(Control(1)), (Bytes{3, 2, 2, 2}));
}

TEST_F(QuestionCallbacksTest, AFormAppliedOrLeftFromChangingIsCheckedAndStoredWithTheAcceptedValue) {
  constexpr efi::StringId kError = 50;
  // The expression pushes the question's own value and 9 and then compares them, so it is true
  // from 10 up, and true means inconsistent.
  const Ops aboveNine = Scope(Op(Code::This), Number(9) + Op(Code::GreaterThan));
  const auto handle = LoadDriver(
      Form(1, Numeric({.flags = kCallback}, InconsistentIf(aboveNine, kError)) + Numeric({.id = 2, .offset = 1})),
      {1, 1});
  firmware.hii.PutString(handle, kError, u"Too large");
  Tables().currentPage = Page(1).index;
  // Has no callback and waits unstored; it turns up in the driver's buffer with the first form
  // that is applied.
  Set(Control(2), 3);
  const struct {
    BrowserActionRequest request;
    uint8_t accepted;
    Status result;
    Bytes stored;
    std::vector<std::string> screens;
  } kCases[] = {
      {BrowserActionRequest::FormApply, 7, Status::Success, {7, 3}, {}},
      {BrowserActionRequest::FormSubmitExit, 8, Status::Success, {8, 3}, {"back"}},
      // The check sees the value that the driver accepted, and keeps it on the form, unstored.
      {BrowserActionRequest::FormApply, 10, Status::Aborted, {8, 3}, {}},
      {BrowserActionRequest::FormSubmitExit, 11, Status::Aborted, {8, 3}, {}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.accepted);
    screens.calls.clear();
    boxes.shown.clear();
    driver.onCallback = [&](FormDriver::Call call) {
      if (call.action != BrowserAction::Changing) return Status::Success;
      call.value.u8 = test.accepted;
      call.request = test.request;
      return Status::Success;
    };
    EXPECT_EQ(Set(Control(1), 5), test.result);
    EXPECT_EQ(driver.buffer, test.stored);
    EXPECT_EQ(Working(Control(1)), (Bytes{test.accepted, 3}));
    EXPECT_EQ(screens.calls, test.screens);
    EXPECT_EQ(boxes.shown.size(), test.result == Status::Aborted ? 1u : 0u);
  }
}

TEST_F(QuestionCallbacksTest, DiscardingAFormReloadsItAndThePagesItLeadsTo) {
  LoadLinkedPages();
  RequestOn(BrowserAction::Changed, BrowserActionRequest::FormDiscardExit);
  Set(Control(1), 2);
  // The pages that page 1 leads to get the stored 1 back, while question 4 keeps its edit. Nothing
  // is sent to the driver for this.
  EXPECT_EQ(Working(Control(1)), (Bytes{1, 1, 1, 2}));
  EXPECT_THAT(driver.configurations, IsEmpty());
  EXPECT_THAT(screens.calls, ElementsAre("back"));
}

TEST_F(QuestionCallbacksTest, TheAnswerToChangingDecidesWhatIsKeptWhatIsReturnedAndWhetherChangedFollows) {
  const struct {
    const char* name;
    Status answer;
    BrowserActionRequest request;
    Status commit;
    Status result;
    uint8_t working;
    bool changed;
  } kCases[] = {
      {"agreed", Status::Success, BrowserActionRequest::None, Status::Success, Status::Success, 7, true},
      {"agreed with a warning", Status::WarnWriteFailure, BrowserActionRequest::None, Status::Success,
       Status::WarnWriteFailure, 7, false},
      {"refused", Status::AccessDenied, BrowserActionRequest::None, Status::Success, Status::AccessDenied, 1, false},
      {"a form to apply, which is applied", Status::Success, BrowserActionRequest::FormApply, Status::Success,
       Status::Success, 7, true},
      {"a form to apply, which cannot be", Status::Success, BrowserActionRequest::FormApply, Status::VolumeFull,
       Status::VolumeFull, 7, false},
      {"a form to leave, which cannot be saved", Status::Success, BrowserActionRequest::FormSubmitExit,
       Status::VolumeFull, Status::VolumeFull, 7, false},
  };
  LoadLinkedPages();
  uint8_t other = 10;
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    // Drops the unsaved edits of the row before.
    engine::LoadWorkingVariables();
    Set(Control(2), ++other);  // So that a commit has something to write.
    driver.routeStatus = test.commit;
    driver.calls.clear();
    driver.onCallback = [&](FormDriver::Call call) {
      // Written for whatever action is asked, while the request and the answer under test belong
      // to CHANGING.
      call.value.u8 = 7;
      if (call.action != BrowserAction::Changing) return Status::Success;
      call.request = test.request;
      return test.answer;
    };
    EXPECT_EQ(Set(Control(1), 5), test.result);
    EXPECT_EQ(Working(Control(1))[0], test.working);
    EXPECT_EQ(testing::Matches(Contains(testing::StartsWith("CHANGED")))(driver.calls), test.changed);
  }
}

TEST_F(QuestionCallbacksTest, RequestsToLeaveOpenTheirDialogs) {
  LoadLinkedPages();
  using enum BrowserActionRequest;
  // Four requests but three dialogs: Reconnect opens none.
  for (const BrowserActionRequest request : {Reset, Submit, Exit, Reconnect}) {
    RequestOn(BrowserAction::Changed, request);
    Set(Control(1), 2);
  }
  EXPECT_THAT(screens.calls, ElementsAre("reset dialog", "save dialog", "exit dialog"));
}

TEST_F(QuestionCallbacksTest, ADriverUpdatesTheWorkingCopyBlockByBlock) {
  // The store starts as {9, 9, 9, 9}. In the second row byte 3 becomes 7, and the value 5 is
  // widened with zeros to the two bytes {5, 0}, so byte 2 stays 9. In the third, 3 + 2 runs past
  // the four bytes, and the block before it, good by itself, is not applied either. In the fourth,
  // offset plus width wraps around to 1 in 64 bits and must still be refused.
  const struct {
    const char16_t* text;
    Status status;
    Bytes working;
  } kCases[] = {
      {u"OFFSET=0&WIDTH=4&VALUE=04030201", Status::Success, {1, 2, 3, 4}},
      {u"OFFSET=3&WIDTH=1&VALUE=7&OFFSET=0000&WIDTH=0002&VALUE=5", Status::Success, {5, 0, 9, 7}},
      {u"OFFSET=0&WIDTH=1&VALUE=01&OFFSET=3&WIDTH=2&VALUE=0101", Status::InvalidParameter, {9, 9, 9, 9}},
      {u"OFFSET=ffffffffffffffff&WIDTH=2&VALUE=01", Status::InvalidParameter, {9, 9, 9, 9}},
      {u"OFFSET=0&WIDTH=1&VALUE=0101", Status::InvalidParameter, {9, 9, 9, 9}},
      {u"OFFSET=0&WIDTH=4", Status::InvalidParameter, {9, 9, 9, 9}},
      {u"", Status::InvalidParameter, {9, 9, 9, 9}},
  };
  LoadDriver(Form(1, Numeric({.flags = kCallback})), {9, 9, 9, 9});
  for (const auto& test : kCases) {
    SCOPED_TRACE(Narrow(test.text));
    engine::LoadWorkingVariables();
    driver.onCallback = [&](FormDriver::Call call) {
      // Sent during CHANGED, when the typed value is already in the working copy, so that the
      // driver's blocks come last.
      if (call.action == BrowserAction::Changed) EXPECT_EQ(SetBrowserData(test.text), test.status);
      return Status::Success;
    };
    Set(Control(1), 9);
    EXPECT_EQ(Working(Control(1)), test.working);
  }
}

TEST_F(QuestionCallbacksTest, BrowserCallbackServesOnlyTheBuffersOfADriverThatIsBeingCalled) {
  // Has the same formset GUID and store name on another device. The answers must show 0x11 from
  // the driver being called, not the 0x22 from here.
  FormDriver twin(0x10);
  twin.buffer = {0x22};
  firmware.variables.Put(kValues, Bytes{0});
  driver.buffer = {0x11};
  Publish(FormSet(VarStore("Data", 1) + EfiVarStore("Values", 1, 2) +
                  Form(1, Numeric({.flags = kCallback}) + Numeric({.id = 2, .flags = kCallback, .store = 2}))),
          driver.handle);
  Publish(FormSet(VarStore("Data", 1) + Form(1, Numeric({}))), twin.handle);
  EnterSetup();
  // Outside a callback there is no driver to serve, so the request is refused.
  EXPECT_EQ(BrowserData().status(), Status::Unsupported);

  driver.calls.clear();
  driver.onCallback = [&](FormDriver::Call call) {
    size_t size = 0;
    const auto retrieve = [&](const Guid* guid, const char16_t* name) {
      size = 0;
      return FormBrowser2Interface().BrowserCallback(nullptr, &size, nullptr, true, guid, name);
    };
    // Without GUID and name the store of the question is meant. Question 1 lies in a buffer, and a
    // size of 0 gets back the bytes needed, NUL included. Question 2 lies in an EFI variable,
    // which is not served, neither in this way nor by its name below.
    EXPECT_EQ(retrieve(nullptr, nullptr), call.question == 1 ? Status::BufferTooSmall : Status::InvalidParameter);
    EXPECT_EQ(size, call.question == 1 ? sizeof u"OFFSET=0&WIDTH=1&VALUE=11" : 0);
    EXPECT_EQ(retrieve(&kFormSetGuid, u"Values"), Status::NotFound);
    EXPECT_EQ(retrieve(&kFormSetGuid, nullptr), Status::NotFound);
    EXPECT_EQ(*BrowserData(), u"OFFSET=0&WIDTH=1&VALUE=11");
    return Status::Success;
  };
  RunFormCallbacksForAllPages(CallbackReason::Retrieve);
  EXPECT_EQ(driver.calls.size(), 2u);
}

// The routing converts a store once for as long as it holds the same bytes; the driver gets the routing's text each
// time, and the text follows every change, the driver's own included.
TEST_F(QuestionCallbacksTest, AStoreAskedForAgainGetsTheRoutingsTextAndAChangeIsConvertedAgain) {
  LoadDriver(Form(1, Numeric({.id = 1, .offset = 0, .flags = kCallback}) +
                         Numeric({.id = 2, .offset = 1, .flags = kCallback}) +
                         Numeric({.id = 3, .offset = 2, .flags = kCallback})),
             {1, 2, 3, 4});
  const auto& converted = fake::ConfigRouting::current->converted;
  std::vector<std::u16string> seen;
  size_t conversions = 0;  // Those made for the driver's requests to the browser.
  driver.onCallback = [&](FormDriver::Call call) {
    if (call.action != BrowserAction::Retrieve) return Status::Success;
    // The routing also converts for setup itself, so the count is taken just around the driver's
    // request.
    const size_t before = converted.size();
    seen.push_back(*BrowserData());
    conversions += converted.size() - before;
    if (converted.size() > before) EXPECT_TRUE(converted.back().ends_with(u"&OFFSET=0&WIDTH=4"));
    // Question 3 then sees the change within the same run. The loop below clears seen, so this
    // write happens again in its runs, but it changes no byte there and costs no conversion.
    if (call.question == 2 && seen.size() == 2)
      EXPECT_EQ(SetBrowserData(u"OFFSET=3&WIDTH=1&VALUE=44"), Status::Success);
    return Status::Success;
  };
  RunFormCallbacksForAllPages(CallbackReason::Retrieve);
  EXPECT_THAT(seen, ElementsAre(u"OFFSET=0&WIDTH=4&VALUE=04030201", u"OFFSET=0&WIDTH=4&VALUE=04030201",
                                u"OFFSET=0&WIDTH=4&VALUE=44030201"));
  // One conversion serves questions 1 and 2, and the driver's write makes a second one necessary
  // for question 3.
  EXPECT_EQ(conversions, 2u);

  // Setup's own edit, and the same bytes coming back.
  for (const uint64_t value : {7, 1}) {
    seen.clear();
    ASSERT_EQ(SetQuestionBytes(Control(1), BytesOf(static_cast<uint8_t>(value))), Status::Success);
    RunFormCallbacksForAllPages(CallbackReason::Retrieve);
    const std::u16string expected =
        value == 7 ? u"OFFSET=0&WIDTH=4&VALUE=44030207" : u"OFFSET=0&WIDTH=4&VALUE=44030201";
    EXPECT_THAT(seen, ElementsAre(expected, expected, expected));
  }
  // One more for each edit. The return to 1 brings back bytes that were converted earlier, but the
  // text for them was replaced in between.
  EXPECT_EQ(conversions, 4u);

  // Leaving setup drops the texts with the working copy: the same bytes are converted afresh.
  FreeSetupDataAndResetConsole();
  // Set to the bytes that the working copy had, the driver's unsaved 0x44 included, so that a text
  // kept from before would match and hide a missing conversion.
  driver.buffer = {1, 2, 3, 0x44};
  EnterSetup();
  EXPECT_EQ(conversions, 5u);
  EXPECT_EQ(seen.back(), u"OFFSET=0&WIDTH=4&VALUE=44030201");
}

TEST_F(QuestionCallbacksTest, AQuestionWithoutStorageWorksOnTheFirstBufferOfItsOwnFormSet) {
  constexpr Guid kOtherGuid = "5E0D3C2B-1A09-4F8E-9D7C-6B5A49382716"_guid;
  constexpr Guid kBareGuid = "6F1E4D3C-2B1A-4098-8E7D-5C4B3A291807"_guid;
  constexpr efi::VarStoreId kEfiStore = 2, kDataStore = 3;
  const auto reference = [](efi::QuestionId id) {
    return Op(Code::Ref, Question{.id = id, .flags = kCallback, .store = 0}.Header(), efi::FormId{1});
  };
  FormDriver other(0x10), bare(0x11);
  other.buffer = {0x22};
  // Published first, so that its buffer comes ahead of the one wanted; a search across formsets
  // would find 0x22.
  Publish(FormSet(VarStore("Other", 1, kStore, kOtherGuid) + Form(1, reference(7)), kOtherGuid), other.handle);
  Publish(FormSet(Form(1, reference(8)), kBareGuid), bare.handle);
  firmware.variables.Put(kValues, Bytes{0});
  driver.buffer = {0x11, 0x12};
  // The EFI variable store stands ahead of the buffer and has to be passed over, since the first
  // buffer is what counts, not the first store.
  Publish(FormSet(EfiVarStore("Values", 1, kEfiStore) + VarStore("Data", 2, kDataStore) + Form(1, reference(1))),
          driver.handle);
  EnterSetup();

  // The text goes both ways: it is padded with NULs to 64 characters for the call and cut at the
  // first NUL afterwards. The size is passed in bytes.
  const auto ask = [](bool retrieve, const Guid* guid, const char16_t* name, std::u16string& text) {
    text.resize(64);
    size_t size = text.size() * sizeof(char16_t);
    const Status status = FormBrowser2Interface().BrowserCallback(nullptr, &size, text.data(), retrieve, guid, name);
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return status;
  };
  std::u16string given;
  driver.onCallback = [&](FormDriver::Call call) {
    if (call.action != BrowserAction::Changing) return Status::Success;
    EXPECT_EQ(ask(true, nullptr, nullptr, given), Status::Success);
    std::u16string change = u"OFFSET=1&WIDTH=1&VALUE=33";
    EXPECT_EQ(ask(false, nullptr, nullptr, change), Status::Success);
    std::u16string elsewhere;
    // Naming the store of another formset opens it neither for reading nor for writing, though
    // that store is loaded at the time.
    EXPECT_EQ(ask(true, &kOtherGuid, u"Other", elsewhere), Status::NotFound);
    elsewhere = u"OFFSET=0&WIDTH=1&VALUE=44";
    EXPECT_EQ(ask(false, &kOtherGuid, u"Other", elsewhere), Status::NotFound);
    return Status::Success;
  };
  InvokeQuestionCallback(Control(1), CallbackReason::Change);
  EXPECT_EQ(given, u"OFFSET=0&WIDTH=2&VALUE=1211");
  // The fallback lets a missing index show up as wrong bytes in the comparison instead of an
  // access to an empty optional.
  const VariableIndex data = Control(1).callbackVariable.value_or(engine::kSetupVariable);
  EXPECT_EQ(ToBytes(engine::WorkingVariables()[data]), (Bytes{0x11, 0x33}));
  const auto controlOf = [&](const Guid& formSet, efi::QuestionId id) {
    return *FindQuestion(Page(1, formSet).index, id);
  };
  EXPECT_EQ(ToBytes(engine::WorkingVariables()[*controlOf(kOtherGuid, 7).callbackVariable]), Bytes{0x22});

  // Starts as Success, so that the expected NotFound can only come from a callback that has run.
  Status bareStatus = Status::Success;
  bare.onCallback = [&](FormDriver::Call call) {
    std::u16string text;
    if (call.action == BrowserAction::Changing) bareStatus = ask(true, nullptr, nullptr, text);
    return Status::Success;
  };
  InvokeQuestionCallback(controlOf(kBareGuid, 8), CallbackReason::Change);
  EXPECT_EQ(bareStatus, Status::NotFound) << "a formset without a buffer of its own has none to be given";
}

TEST_F(QuestionCallbacksTest, ARefreshTakesAChangedStoreAndOtherwiseAsksTheDriver) {
  LoadDriver(Form(1, Numeric<uint16_t>({.offset = 0x1A, .flags = kCallback})), Bytes(0x20));
  driver.calls.clear();
  // Changes the store behind setup's back. The first refresh asks for just the two bytes of the
  // question, finds 4 and has no need of the callback.
  driver.buffer[0x1A] = 4;
  RefreshControlValueFromStorage(Control(1));
  EXPECT_TRUE(driver.requests.back().ends_with(u"7fff0400&OFFSET=1a&WIDTH=2"));
  EXPECT_EQ(*GetQuestionNumber(Control(1)), 4u);
  EXPECT_THAT(driver.calls, IsEmpty());

  // The store now agrees with the working copy, so this time the driver is asked through RETRIEVE.
  RefreshControlValueFromStorage(Control(1));
  EXPECT_THAT(driver.calls, ElementsAre("RETRIEVE 1 = 4"));
}

TEST_F(QuestionCallbacksTest, AFieldOfADateOrTimeThatIsOutOfRangeKeepsTheStoredOne) {
  LoadDriver(Form(1, Op(Code::Date, efi::IfrDateOrTime{Question{}.Header(), 0}) +
                         Op(Code::Time, efi::IfrDateOrTime{Question{.id = 2, .offset = 4}.Header(), 0})),
             {0xE7, 0x07, 5, 7, 25, 30, 0});
  efi::Time time{};
  // The year 2024 and the second 59 are taken. Month 13, day 40 and minute 61 leave the stored 5,
  // 7 and 30. Hour 24 is out of range too, but so is the stored 25, and the hour becomes 0.
  time.year = 2024, time.month = 13, time.day = 40, time.hour = 24, time.minute = 61, time.second = 59;
  SetDateTimeValue(Control(1), time);
  SetDateTimeValue(Control(2), time);
  EXPECT_EQ(Working(Control(1)), (Bytes{0xE8, 0x07, 5, 7, 0, 30, 59}));
  EXPECT_EQ(GetDateTimeValue(Control(2))->minute, 30);
}

}  // namespace
}  // namespace forms
