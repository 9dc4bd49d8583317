/*
 * Checks how the conditions around a control fold into one state, and how the checks among them
 * stop a save. A test loads forms written as IFR ops, changes answers in the working copy with
 * Set, and asks for the state again without another load, since it follows the current values.
 * Tests of NoSubmitIf and InconsistentIf read the messages from boxes, and the stored bytes to see
 * whether a save went through.
 */
#include "engine/security/passwords.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/variables/variables.h"
#include "forms/expression/condition_state.h"
#include "forms/ifr/control_options.h"
#include "forms/ifr/package_changes.h"
#include "forms/values/changes.h"
#include "tests/forms/recorded_boxes.h"
#include "tests/forms/tables_fixture.h"

namespace forms {
namespace {

using namespace ifr;
using enum ConditionState;
using testing::ElementsAre;

constexpr efi::StringId kError = 20;

class ConditionsTest : public TablesTest {
 protected:
  // Writes one byte, at the question's place in the working copy. The store changes with a save.
  static void Set(efi::QuestionId id, uint8_t value) {
    engine::SetVariableAs(Control(id).variable, value, Control(id).varOffset);
  }

  RecordedBoxes boxes;
};

TEST_F(ConditionsTest, NestedConditionsFoldIntoOneState) {
  const Ops it = Numeric({.id = 7});
  // Add needs two operands and finds one, so the evaluation fails.
  const Ops failing = Number(1) + Op(Code::Add);
  // The strongest true condition wins, wherever it is nested: suppressed beats grayed out. A scope
  // that has closed must not affect what follows it, and a check counts only if it is not
  // suppressed itself.
  const struct {
    const char* name;
    Ops content;
    ConditionState expected;
  } kCases[] = {
      {"no condition", it, Shown},
      {"disabled", DisableIf(True(), it), Suppressed},
      {"gray inside suppressed", SuppressIf(True(), GrayOutIf(True(), it)), Suppressed},
      {"suppressed inside gray", GrayOutIf(True(), SuppressIf(True(), it)), Suppressed},
      {"true inside false", GrayOutIf(False(), GrayOutIf(True(), it)), GrayedOut},
      {"false inside true", GrayOutIf(True(), SuppressIf(False(), it)), GrayedOut},
      {"a failed expression is false", SuppressIf(failing, GrayOutIf(True(), it)), GrayedOut},
      {"a closed neighbour", GrayOutIf(False(), SuppressIf(True(), Text(1)) + it), Shown},
      {"an empty neighbour", GrayOutIf(False(), SuppressIf(True(), {}) + it), Shown},
      {"behind a scoped expression", GrayOutIf(Scope(False(), Op(Code::Not)), Subtitle(1, Text(1)) + it), GrayedOut},
      {"inside a subtitle", SuppressIf(True(), Subtitle(1, it)), Suppressed},
      {"check under a false condition", SuppressIf(False(), InconsistentIf(True())), Inconsistent},
      {"check in a question, likewise", Numeric({}, GrayOutIf(False(), NoSubmitIf(True()))), SubmitRefused},
      {"suppressed check", Numeric({}, SuppressIf(True(), NoSubmitIf(True()))), Suppressed},
      {"second of two checks", SuppressIf(False(), NoSubmitIf(True()) + NoSubmitIf(False())), Shown},
  };
  const efi::HiiHandle handle = Load(Form(1));
  for (const auto& test : kCases) {
    Update(handle, FormSetWithValues(Form(1, test.content)));
    // The update reaches the tables through the pending notifications, so they have to be applied
    // before the page is read.
    ApplyPendingPackageNotifications();
    // The last control is the one under test: neighbours stand before it, and a check is a control
    // of its own behind its question.
    EXPECT_EQ(GetControlConditionState(*Page(1).controls.back()), test.expected) << test.name;
  }
}

TEST_F(ConditionsTest, AConditionAroundAFormFollowsAQuestionOfAnother) {
  Load(Form(1, Numeric({.id = 1})) + SuppressIf(EqIdVal(1, 3), Form(2, GrayOutIf(True(), Numeric({2, 1})))) +
       Form(3, Numeric({3, 2})));
  EXPECT_EQ(GetControlConditionState(Control(2)), GrayedOut);
  // The condition around form 2 becomes true and outweighs the gray inside it. Form 3 stands
  // behind the closed scope and is not affected.
  Set(1, 3);
  EXPECT_EQ(GetControlConditionState(Control(2)), Suppressed);
  EXPECT_EQ(GetControlConditionState(Control(3)), Shown);
}

TEST_F(ConditionsTest, AnAccessLevelOverridesTheConditions) {
  Load(Form(1, SuppressIf(True(), Numeric({}))));
  const auto statesFor = [](engine::AccessLevel level) {
    engine::SetSystemAccessLevel(level);
    std::vector<ConditionState> states;
    for (UserAccess access : {UserAccess::Editable, UserAccess::ReadOnly, UserAccess::Hidden}) {
      Control(1).userAccess = access;
      states.push_back(GetControlConditionState(Control(1)));
    }
    return states;
  };
  // The condition is true throughout, yet an editable control is shown: once a level is set, the
  // control's access decides alone. An administrator sees even the hidden one.
  EXPECT_THAT(statesFor(engine::AccessLevel::User), ElementsAre(Shown, GrayedOut, Suppressed));
  EXPECT_THAT(statesFor(engine::AccessLevel::Administrator), ElementsAre(Shown, Shown, Shown));
}

TEST_F(ConditionsTest, AListEntryComparesWithItsOwnNumber) {
  // The last argument gives question 1 the value 2.
  Load(Form(1, Numeric({.id = 1}) + SuppressIf(EqIdVal(1, kListPlaceholder), Numeric({2, 1}))), {2});
  // The entry is a copy with an index of its own, which replaces the placeholder: 1 differs from
  // the value 2, and 2 equals it.
  ControlRecord entry = Control(2);
  entry.listIndex = 1;
  EXPECT_EQ(GetControlConditionState(entry), Shown);
  entry.listIndex = 2;
  EXPECT_EQ(GetControlConditionState(entry), Suppressed);
}

TEST_F(ConditionsTest, SuppressedOptionsAreLeftOut) {
  // The third option is grayed out but not suppressed, so it stays in the list.
  const Ops options = Option<uint16_t>(11, 0x100) + SuppressIf(EqIdVal(1, 1), Option<uint16_t>(12, 0x200)) +
                      SuppressIf(False(), GrayOutIf(True(), Option<uint16_t>(13, 0x300)));
  Load(Form(1, Checkbox({.id = 1}) + OneOf({2, 2}, options, efi::IfrType::U16)));
  const ControlOption first{11, 0x100}, second{12, 0x200}, third{13, 0x300};

  EXPECT_THAT(GetControlOptionList(Control(2)).options, ElementsAre(first, second, third));
  Set(1, true);
  EXPECT_THAT(GetControlOptionList(Control(2)).options, ElementsAre(first, third));

  // A checkbox has no options in its IFR but still gets a list. The text must be looked up under
  // the handle that comes with the list.
  const OptionList checkbox = GetControlOptionList(Control(1));
  EXPECT_EQ(engine::GetHiiString(checkbox.handle, checkbox.options.at(1).text), u"Enabled");
}

TEST_F(ConditionsTest, ANoSubmitIfStopsTheSaveWhileItIsTrue) {
  // True for values above 9, so 10 is refused and 9 passes.
  const Ops tooLarge = Scope(Op(Code::This), Number(9) + Op(Code::GreaterThan));
  firmware.hii.PutString(Load(Form(1) + Form(2, Numeric({.id = 1}, NoSubmitIf(tooLarge, kError)))), kError,
                         u"Too large");

  Set(1, 10);
  EXPECT_FALSE(SaveSetupVariables());
  EXPECT_THAT(boxes.shown, ElementsAre("Submit error: Too large"));
  // A refused save must leave the stored byte as it was.
  EXPECT_EQ(firmware.variables.Get(kValues)[0], 0);

  Set(1, 9);
  EXPECT_TRUE(SaveSetupVariables());
  EXPECT_EQ(firmware.variables.Get(kValues)[0], 9);
}

TEST_F(ConditionsTest, AnInconsistentIfStopsTheSaveOfTheFormOnScreen) {
  const Ops tooLarge = Scope(Op(Code::This), Number(9) + Op(Code::GreaterThan));
  firmware.hii.PutString(Load(Form(1) + Form(2, Numeric({.id = 1}, InconsistentIf(tooLarge, kError)))), kError,
                         u"Too large");
  Set(1, 10);
  // Makes the form with the check the one on screen. With form 1 there, the same value of 10 is
  // saved.
  Tables().currentPage = Page(2).index;
  EXPECT_FALSE(SaveSetupVariables());
  EXPECT_THAT(boxes.shown, ElementsAre("Inconsistency error: Too large"));
  EXPECT_EQ(firmware.variables.Get(kValues)[0], 0);

  Tables().currentPage = Page(1).index;
  EXPECT_TRUE(SaveSetupVariables()) << "the check is one of its own form";
  EXPECT_EQ(firmware.variables.Get(kValues)[0], 10);
}

TEST_F(ConditionsTest, AnInconsistentIfReportsItsOwnMessageOnItsOwnPage) {
  // The outer condition is false, so the check inside it stays in force.
  const Ops check = SuppressIf(False(), InconsistentIf(True(), kError));
  firmware.hii.PutString(Load(Form(1, Numeric({}, check)) + Form(2)), kError, u"Does not fit");

  // True means that a check has failed. The three calls show one box between them: page 2 has no
  // check, and CheckNoSubmitIf passes over an InconsistentIf.
  EXPECT_FALSE(CheckInconsistentIfOnPage(Page(2)));
  EXPECT_FALSE(CheckNoSubmitIf());
  EXPECT_TRUE(CheckInconsistentIfOnPage(Page(1)));
  EXPECT_THAT(boxes.shown, ElementsAre("Inconsistency error: Does not fit"));
}

}  // namespace
}  // namespace forms
