#include "forms/ifr/hii_parse.h"

#include <random>

#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/variables/variables.h"
#include "forms/expression/condition_state.h"
#include "forms/expression/evaluator.h"
#include "forms/ifr/control_options.h"
#include "forms/ifr/package_changes.h"
#include "forms/ifr/version_strings.h"
#include "forms/tables/op_accessors.h"
#include "tests/forms/recorded_boxes.h"
#include "tests/forms/tables_fixture.h"
#include "uefi/event.h"
#include "uefi/protocols/device_path_to_text.h"

namespace forms {
namespace {

using namespace ifr;
using efi::IfrType;
using testing::Each;
using testing::ElementsAre;

constexpr Guid kOtherFormSet = "0A0A0A0A-1111-4222-8333-444455556666"_guid;

class ParseTest : public TablesTest {
 protected:
  template <typename Member>
  static std::vector<Member> OfEachControl(Member ControlRecord::*member) {
    std::vector<Member> values;
    for (const ControlRecord* control : Page(1).controls) values.push_back(control->*member);
    return values;
  }

  static const VariableRecord& VariableOf(efi::QuestionId id) { return Tables().variables[Control(id).variable]; }
  static efi::FormId ParentForm(efi::FormId form) { return Tables().pages[Page(form).parent].formId; }
};

TEST_F(ParseTest, AMalformedPackageIsSkippedAndTheOthersStillShow) {
  const auto withSize = [](Ops op, uint8_t size) { return op.bytes[1] = size, op; };
  const auto inForm = [](const Ops& ops) { return FormSet(Form(1, ops), kOtherFormSet); };
  Ops deep = Text(1);
  for (int level = 0; level < 1000; ++level) deep = Subtitle(1, deep);
  const std::pair<const char*, Ops> kCases[] = {
      {"no ops", {}},
      {"no formset", Form(1)},
      {"op of size 0", inForm(withSize(Text(1), 0))},
      {"op past the end", inForm(withSize(Text(1), 100))},
      {"scope left open", inForm(withSize(Op(Code::Locked), efi::IfrHeader::kScope | 2))},
      {"END too many", inForm(Op(Code::End))},
      {"question cut short", inForm(Op(Code::Numeric, Question().Header(), IfrType::U64, uint8_t{0}))},
      {"list longer than its op", inForm(SuppressIf(Op(Code::EqIdValList, uint16_t{1}, uint16_t{9}), {}))},
      {"name without an end", inForm(Op(Code::VarStore, efi::IfrVarStore{}, 'A'))},
      {"name too long", inForm(VarStore(std::string(40, 'A'), 1))},
      {"scopes without bottom", inForm(deep)},
  };
  for (const auto& [name, ops] : kCases) EXPECT_FALSE(HasFormPackage(Publish(ops))) << name;

  Load(VarStore(std::string(39, 'A'), 1, 2) + Form(1));
  EXPECT_THAT(DynamicPages(), ElementsAre(&Page(1)));
  EXPECT_EQ(Tables().pages.size(), 2u);
}

// The sanitizers are the judge: whatever passes the validation must be safe to walk and to evaluate.
TEST_F(ParseTest, DamagedPackagesAreRefusedOrHarmless) {
  const Ops test = Scope(QuestionRef(1), Op(Code::RuleRef, uint8_t{1}) + Op(Code::Equal));
  const Ops mapped = Op(Code::Read) + Scope(Op(Code::This), Scope(Op(Code::Map), Number(0) + Number(1)));
  const Ops sound = FormSetWithValues(
      NameValueStore(2) + Form(1, Ref(2) + Rule(1, Number(1)) + String({3, 1, 0, 2}, 4, InconsistentIf(test))) +
      MappedForm(2, SuppressIf(test, OrderedList({2}, 2, Option(1, 1) + SuppressIf(test, Option(2, 2)))) +
                        Numeric({1}, mapped + ComputedDefault(test)) + Ref(1, uint16_t{1}, kFormSetGuid)));
  const efi::HiiHandle handle = Load(Form(1));
  std::mt19937 random(1);
  int accepted = 0;
  for (int round = 0; round < 400; ++round) {
    Ops damaged = sound;
    for (int i = 0; i < 3; ++i) damaged.bytes[random() % damaged.bytes.size()] = static_cast<uint8_t>(random() % 0x68);
    Update(handle, damaged);
    accepted += HasFormPackage(handle);
    Parse();
    for (const ControlRecord& control : Tables().controls) {
      GetControlConditionState(control);
      GetControlOptionList(control);
      EvaluateDefaultValueExpression(control);
    }
  }
  EXPECT_GT(accepted, 40);
}

TEST_F(ParseTest, ClassesDecideHowAFormSetIsListed) {
  // A file chooser that a driver shows by itself names its own GUID as its class.
  constexpr Guid kChooser = "0B0B0B0B-1111-4222-8333-444455556666"_guid;
  Publish(FormSet(Form(1), kOtherFormSet, Guid{}));
  Publish(FormSet(Form(1, Text(1)), kChooser, kChooser));
  Publish(FormSet(Form(1), efi::kDriverHealthFormSet, efi::kDriverHealthFormSet));
  Load(Op(Code::Guid, efi::IfrExtension{{}, efi::IfrExtension::kClass, 8}) + Form(1));

  EXPECT_FALSE(FindFormSetPageByGuid(kOtherFormSet));
  EXPECT_FALSE(FindFormSetPageByGuid(kChooser));
  EXPECT_TRUE(firmware.Logged("formset of another class: 0B0B0B0B-1111-4222-8333-444455556666 0B0B0B0B-"));
  EXPECT_FALSE(firmware.Logged("formset parsed: 0B0B0B0B"));
  EXPECT_TRUE(Page(1, efi::kDriverHealthFormSet).unlisted);
  EXPECT_THAT(DynamicPages(), ElementsAre(&Page(1)));
  EXPECT_EQ(Page(1).title, kFormSetTitle);
  EXPECT_EQ(Page(1).formSet.formSetClass, 8);
  EXPECT_EQ(*engine::GetVariableAs<uint64_t>(engine::kDynamicPageCountVariable), 1u);
}

TEST_F(ParseTest, SendFormSeesItsHandlesAndListsTheFormSetItNamed) {
  const efi::HiiHandle named = Publish(FormSet(Form(1)));
  const efi::HiiHandle other = Publish(FormSet(Form(1), kOtherFormSet));
  const efi::HiiHandle leftOut = Publish(FormSet(Form(1), efi::kUserCredentialFormSet));
  SetSendFormScope(SendFormScope{{other, named}, kFormSetGuid});
  Parse();
  Update(leftOut, FormSet(Form(2), efi::kUserCredentialFormSet));
  ApplyPendingPackageNotifications();

  EXPECT_EQ(Tables().pages.size(), 3u);
  EXPECT_FALSE(Page(1).unlisted);
  EXPECT_TRUE(Page(1, kOtherFormSet).unlisted);
  EXPECT_TRUE(DynamicPages().empty());
}

TEST_F(ParseTest, ReferencesMakeATreeOfTheForms) {
  Load(Form(1, Ref(2) + Ref(3) + Ref(99)) + Form(2, Ref(1) + Ref(2) + Ref(3)) + Form(3) +  // Back, self, twice.
       Form(4) + Form(5, Ref(6) + Ref(4)) + Form(6, Ref(5)) +                              // A loop with a tail.
       Form(7));                                                                           // Not linked yet.

  EXPECT_EQ(Page(1).parent, kRootPage);
  EXPECT_THAT((std::array{ParentForm(2), ParentForm(3), ParentForm(4), ParentForm(5), ParentForm(6), ParentForm(7)}),
              ElementsAre(1, 2, 5, 1, 5, 1));
  EXPECT_THAT(OfEachControl(&ControlRecord::destinationPage), ElementsAre(Page(2).index, Page(3).index, kRootPage));
  EXPECT_THAT(DynamicPages(), ElementsAre(&Page(1)));
}

TEST_F(ParseTest, ReferencesAndExpressionsReachOtherFormSets) {
  struct Converter {
    static char16_t* EFIAPI ToText(const efi::DevicePathHeader* path, efi::Boolean, efi::Boolean) {
      return CopyTextToPool(DevicePath::Copy(path)->Find<efi::PciNode>()->device == 1 ? u"First" : u"Later").release();
    }
  };
  efi::DevicePathToText converter{.ConvertDevicePathToText = Converter::ToText};
  (void)InstallProtocol(converter);
  constexpr efi::StringId kPath = 30;
  constexpr efi::QuestionId kTarget = 5;
  const auto byValue = [](efi::HiiRef target) {
    return Scope(Op(Code::Ref, Question().Header()), Default(0, IfrType::Ref, target));
  };
  const Ops backUp = Ref(1, uint16_t{0}, kFormSetGuid);
  Publish(FormSet(Form(1) + Form(2, Numeric({kTarget}) + backUp), kOtherFormSet));
  const Ops references = Ref(2, kTarget, kOtherFormSet) + Ref(2, kTarget, Guid{}, kPath) +
                         byValue({kTarget, 2, kOtherFormSet, 0}) + byValue({kTarget, 2, {}, kPath}) +
                         byValue({kTarget + 1, 2, kOtherFormSet, 0}) + byValue({kTarget, 2, kOtherFormSet, kPath + 1});
  const Ops byPath = Number(kTarget) + Op(Code::QuestionRef3, kPath);
  firmware.hii.PutString(Publish(FormSet(Form(1, references) + Form(2, SuppressIf(byPath, Text(1))))), kPath, u"First");
  Parse();

  const PageIndex there = Page(2, kOtherFormSet).index, here = Page(1).index;
  EXPECT_THAT(OfEachControl(&ControlRecord::destinationPage), ElementsAre(there, there, there, there, here, here));
  EXPECT_EQ(Page(1).controls[2]->destinationQuestion, kTarget);
  EXPECT_NE(Tables().pages[here].parent == there, Tables().pages[there].parent == here) << "one is the other's parent";

  const ControlRecord& target = *FindQuestion(there, kTarget);
  engine::SetVariableAs<uint8_t>(target.variable, 1, target.varOffset);
  EXPECT_EQ(GetControlConditionState(*Page(2).controls[0]), ConditionState::Suppressed);
}

TEST_F(ParseTest, ControlsKeepFormOrderFlagsAndTheirRunningCount) {
  constexpr uint8_t kFlags = efi::IfrQuestion::kCallback | efi::IfrQuestion::kResetRequired;
  const Ops tag = Op(Code::Guid, "7FDE1BF0-D936-4E50-AEF6-56A16D461CB6"_guid);
  Load(Form(1, Subtitle(1) + Subtitle(1, OneOf({1, 0, kFlags}, Option(1, 0) + Option(2, 1))) +
                   Checkbox({2}, 0, NoSubmitIf(True())) + Op(Code::Locked) + Checkbox({3}, 0, tag) +
                   Op(Code::ModalTag)));

  using enum ControlType;
  EXPECT_THAT(OfEachControl(&ControlRecord::type),
              ElementsAre(Subtitle, Subtitle, OneOf, Checkbox, NoSubmitIf, Placeholder, TaggedCheckbox, Placeholder));
  EXPECT_THAT(OfEachControl(&ControlRecord::ordinal), ElementsAre(0, 1, 1, 4, 4, 8, 8, 10));
  EXPECT_THAT(OfEachControl(&ControlRecord::page), Each(Page(1).index));
  EXPECT_TRUE(Control(1).callback && Control(1).resetRequired && Page(1).modal);
  EXPECT_FALSE(Control(2).readOnly);
  EXPECT_TRUE(Control(3).readOnly);
}

TEST_F(ParseTest, Defaults) {
  constexpr efi::StringId kHi = 30;
  const struct {
    const char* name;
    Ops question;
    Bytes standard, manufacturing;
    bool computed = false;
  } kCases[] = {
      {"check box without", Checkbox({}), {}, {}},
      {"check box", Checkbox({}, efi::IfrCheckbox::kManufacturingDefault), {0}, {1}},
      {"options without", OneOf({}, Option(1, 1)), {}, {}},
      {"options", OneOf({}, Option(1, 3, 0x20) + Option(2, 4, 0x10)), {4}, {3}},
      {"an option wider than its question", OneOf({}, Option<uint64_t>(1, 3, 0x30)), {3}, {3}},
      {"a narrower value", Numeric<uint16_t>({}, Default(0, IfrType::U8, uint8_t{7})), {7, 0}, {0, 0}},
      {"store 0x20", Numeric({}, Default(0x20, IfrType::U8, uint8_t{7})), {0}, {7}},
      {"another store", Numeric({}, Default(1, IfrType::U8, uint8_t{7})), {}, {}},
      {"a constant expression", Numeric({}, ComputedDefault(Number(9))), {9}, {0}},
      {"one that only starts so", Numeric({}, ComputedDefault(Number(9) + Op(Code::BitwiseNot))), {}, {}, true},
      {"an expression under the question's type",
       Numeric({}, ComputedDefault(Number(9) + Op(Code::BitwiseNot), IfrType::U8)),
       {},
       {},
       true},
      {"a check box's", Checkbox({}, 0, ComputedDefault(Op(Code::True), IfrType::Boolean)), {}, {}, true},
      {"a string's", String({}, 3, ComputedDefault(StringRef(kHi), IfrType::String)), {}, {}, true},
      {"a constant under the question's type", Numeric({}, ComputedDefault(Number(9), IfrType::U8)), {9}, {0}},
      {"a string's text", String({}, 3, Default(0, IfrType::String, kHi)), {'H', 0, 'i', 0, 0, 0}, Bytes(6)},
      {"a whole list",
       OrderedList({}, 2, Option<uint16_t>(1, 1) + Default(0, IfrType::Buffer, 0x00010002)),
       {2, 0, 1, 0},
       Bytes(4)},
  };
  const efi::HiiHandle handle = Load(Form(1));
  firmware.hii.PutString(handle, kHi, u"Hi");
  for (const auto& test : kCases) {
    Update(handle, FormSetWithValues(Form(1, test.question)));
    Parse();
    EXPECT_EQ(Control(1).standardDefault, test.standard) << test.name;
    EXPECT_EQ(Control(1).manufacturingDefault, test.manufacturing) << test.name;
    EXPECT_EQ(Control(1).computedDefault, test.computed) << test.name;
  }
}

TEST_F(ParseTest, LimitsWidthsAndRefreshIntervals) {
  const auto every = [](uint8_t seconds) { return Op(Code::Refresh, seconds); };
  const Ops clock = Op(Code::Time, Question{5}.Header(), efi::IfrClockStorage::RealTimeClock);
  Load(Form(1, Numeric<uint64_t>({1}, every(50), 1ull << 33, 1ull << 40, 1ull << 32) +
                   Numeric<uint16_t>({2}, every(52), 3, 300, 5) + String({3}, 20) +
                   OrderedList({4}, 3, SuppressIf(True(), Option<uint32_t>(1, 1))) + clock +
                   SuppressIf(EqIdVal(1, 2), SuppressIf(EqIdVal(1, 11), Action({6}))) +
                   SuppressIf(EqIdVal(1, 11), SuppressIf(True(), Action({7})))));
  const auto limits = [](IfrOp op) {
    return std::array{GetQuestionMinimum(op), GetQuestionMaximum(op), GetNumericStep(op), GetQuestionStorageWidth(op)};
  };

  EXPECT_THAT(limits(Control(1).op), ElementsAre(1ull << 33, 1ull << 40, 1ull << 32, 8));
  EXPECT_THAT(limits(Control(2).op), ElementsAre(3, 300, 5, 2));
  EXPECT_THAT(limits(Control(3).op), ElementsAre(0, 20, 0, 40));
  EXPECT_THAT(limits(Control(4).op), ElementsAre(0, 0, 0, 12));
  EXPECT_THAT(OfEachControl(&ControlRecord::refreshInterval), ElementsAre(250, 255, 0, 0, 5, 1, 0));
}

TEST_F(ParseTest, EachNameOfANameValueStoreIsAVariableAndLeavesOtherStoresAlone) {
  const efi::HiiHandle handle =
      Publish(FormSet(VarStore("Buffer", 8) + NameValueStore(2) +
                      Form(1, Numeric({1, 4}) + Numeric<uint16_t>({2, 20, 0, 2}) + String({3, 21, 0, 2}, 5) +
                                  Numeric<uint16_t>({4, 20, 0, 2}))));
  firmware.hii.PutString(handle, 20, u"Speed");
  firmware.hii.PutString(handle, 21, u"Label");
  Parse();
  const auto summary = [](efi::QuestionId id) {
    return std::tuple(Narrow(VariableOf(id).name), VariableOf(id).kind, int{VariableOf(id).size},
                      int{Control(id).varOffset});
  };

  EXPECT_EQ(summary(1), std::tuple("Buffer", VariableKind::Buffer, 8, 4));
  EXPECT_EQ(summary(2), std::tuple("Speed", VariableKind::NameValue, 2, 0));
  EXPECT_EQ(summary(3), std::tuple("Label", VariableKind::NameValue, 10, 0));
  EXPECT_EQ(Control(4).variable, Control(2).variable);
}

TEST_F(ParseTest, TwoInstancesOfADriverShareOnlyTheirUefiVariables) {
  const Ops formSet =
      FormSet(VarStore("Own", 4) + EfiVarStore("Shared", 4, 2) + Form(1, Numeric({1}) + Numeric({2, 0, 0, 2})));
  Publish(formSet);
  const efi::HiiHandle second = Publish(formSet);
  Parse();
  const PageRecord& twin = Tables().pages.back();

  EXPECT_NE(twin.controls[0]->variable, Control(1).variable);
  EXPECT_EQ(Tables().variables[twin.controls[0]->variable].owner, second);
  EXPECT_EQ(twin.controls[1]->variable, Control(2).variable);
}

TEST_F(ParseTest, QuestionsWithoutAStoreTouchNeitherTheBoardNorEachOther) {
  Load(Form(1, Numeric<uint16_t>({.id = 1, .store = 0}) + Checkbox({.id = 2, .store = 9})));
  engine::SetVariableAs<uint16_t>(Control(1).variable, 0xFFFF, Control(1).varOffset);

  EXPECT_EQ(*engine::GetVariableAs<uint8_t>(Control(2).variable, Control(2).varOffset), 0);
  EXPECT_NE(Control(1).variable, engine::kSetupVariable);
  EXPECT_TRUE(VariableOf(1).neverWritten);
}

TEST_F(ParseTest, TheThreeHundredthVariableAndEachFurtherOneRaiseTheLimitBox) {
  RecordedBoxes boxes;
  Ops stores;
  for (size_t count = Tables().variables.size() + 1; count < 301; ++count) stores += VarStore(std::to_string(count), 1);
  Publish(FormSet(stores + Form(1)));
  Parse();

  EXPECT_EQ(Tables().variables.size(), 301u);
  EXPECT_EQ(boxes.shown,
            std::vector<std::string>(2, " Unrecoverable Error: Reached Nimbet Maximum supported variables"));
  EXPECT_EQ(DynamicPages().size(), 1u);
}

TEST_F(ParseTest, ARefreshGroupRereadsItsQuestionForAsLongAsTheTablesLast) {
  constexpr Guid kGroup = "12121212-1111-4222-8333-444455556666"_guid;
  Load(Form(1, Numeric({}, Op(Code::RefreshId, kGroup))));
  const VariableIndex variable = Control(1).variable;
  const auto valueAfterSignal = [&](uint8_t stored) {
    firmware.variables.Put(kValues, Bytes(kValuesSize, stored));
    Event::SignalGroup(kGroup);
    return engine::WorkingVariables()[variable][0];
  };

  EXPECT_EQ(valueAfterSignal(7), 7);
  FreeFormTables();
  EXPECT_EQ(valueAfterSignal(8), 7);
  EXPECT_EQ(firmware.hii.Notifications(), 0u);
}

TEST_F(ParseTest, VersionStringsAreCompletedInEveryLanguageOnce) {
  firmware.variables.Put(engine::kPlatformLangCodes, BytesOf("en-US;de-DE"));
  engine::BuildLanguageTable();
  FormatVersionStrings();
  const size_t writes = firmware.hii.stringWrites;
  FormatVersionStrings();
  EXPECT_EQ(firmware.hii.stringWrites, writes) << "completed strings are not written again";

  for (const char* language : {"en-US", "de-DE"}) {
    EXPECT_THAT(Narrow(engine::GetHiiString(Str::VersionLine, language)), testing::ContainsRegex("1.00.0001.* 2018"));
    EXPECT_THAT(Narrow(engine::GetHiiString(Str::TitleLine, language)), testing::HasSubstr("2018"));
  }
}

}  // namespace
}  // namespace forms
