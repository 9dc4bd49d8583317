// The formset compiler writes the built-in tables ahead of time. They must be the tables that the driver would have
// made of the same IFR, or a setting would behave differently once its formset is updated at run time.
#include <sstream>

#include "board/settings/board_formset.h"
#include "engine/variables/default_sets.h"
#include "forms/ifr/hii_parse.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/setup_data.h"
#include "forms/tables/setup_data_format.h"
#include "forms/values/listed_conditions.h"
#include "tests/firmware/fixture.h"
#include "tests/forms/every_op_formset.h"
#include "uefi/text.h"

namespace forms {
namespace {

using testing::PrintToString;

// Writes what both ways of making a control must agree on as one line of text, so a mismatch shows
// up readable in the test's output. A field that is not listed here is not compared.
std::string Describe(const ControlRecord& control) {
  std::ostringstream out;
  const auto field = [&](const char* name, const auto& value) { out << ' ' << name << '=' << PrintToString(value); };
  field("type", static_cast<int>(control.type));
  field("texts", std::make_tuple(control.prompt, control.help, control.devicePath));
  field("ordinal", control.ordinal);
  field("question", control.questionId);
  // A question without storage gets a variable of its own, behind the built-in ones.
  if (control.variable < BuiltInSetupData().variables.size()) {
    field("place", std::make_tuple(control.variable, control.varOffset));
  }
  field("destination", std::make_tuple(control.destinationPage, control.destinationQuestion));
  field("flags", std::make_tuple(control.resetRequired, control.readOnly, control.callback, control.computedDefault,
                                 control.refreshedByEvent, control.mapped, control.refreshInterval));
  field("defaults", std::make_tuple(control.standardDefault, control.manufacturingDefault));
  for (const ExtraDefault& extra : control.extraDefaults) field("extra", std::make_tuple(extra.defaultId, extra.value));
  // Only the number of conditions is compared, not what they test.
  field("conditions", control.conditions.size());
  return out.str();
}

class BuiltInDataTest : public FirmwareTest {
 protected:
  void Publish(ByteSpan packageList) { firmware.hii.Add(packageList, firmware.handles.AddDevice(DevicePath())); }

  // The package list must be published before, as the parse reads it from the HII database. The
  // checks are EXPECTs because an ASSERT cannot be used in a function that returns a value.
  static std::vector<std::string> ParseAndDescribe(ByteSpan setupData) {
    EXPECT_EQ(InitSetupDataTables(setupData), Status::Success);
    EXPECT_EQ(ParseHiiDatabase(), Status::Success);
    std::vector<std::string> lines;
    for (const PageRecord& page : Tables().pages) {
      if (page.index == kRootPage) continue;
      lines.push_back(
          PrintToString(std::make_tuple(page.formId, page.index, page.parent, page.title, page.modal, page.mapped)));
      for (const ControlRecord* control : page.controls) lines.push_back(Describe(*control));
    }
    return lines;
  }

  // Makes the tables twice from one published package list, first from the built-in data and then
  // by walking the IFR, and compares the descriptions line by line.
  void ExpectAgreement(ByteSpan setupData, ByteSpan packageList) {
    Publish(packageList);
    const auto header = *ByteReader(setupData).Read<SetupDataHeader>();

    // A flag that the walk would not set tells which way the tables were made.
    Bytes marked = ToBytes(setupData);
    // The third 32-bit number of the page table is the offset of a stored page, counted from the
    // start of the data. The flag set there shows up in page record 1.
    const uint32_t firstPage = *ByteReader(setupData.subspan(header.pageTable + 2 * sizeof(uint32_t))).U32();
    marked[firstPage + offsetof(StoredPage, flags)] |= StoredPage::kUnlisted;
    const auto builtIn = ParseAndDescribe(marked);
    ASSERT_TRUE(GetPageRecord(1)->unlisted);
    // The second pass must start from empty tables, or records of the first could pass for walked
    // ones.
    FreeFormTables();

    // Another package length makes the driver walk the IFR.
    ++marked[header.packageLengths];
    const auto walked = ParseAndDescribe(marked);
    // The data still has the flag, so its absence proves that the page was not taken from there.
    ASSERT_FALSE(GetPageRecord(1)->unlisted);

    // This has to stop the test on a difference, since the loop uses the same index for both
    // lists.
    ASSERT_EQ(builtIn.size(), walked.size());
    for (size_t i = 0; i < walked.size(); ++i) EXPECT_EQ(builtIn[i], walked[i]);
  }
};

TEST_F(BuiltInDataTest, AgreesWithTheWalkForEveryOp) {
  ExpectAgreement(EveryOpFormSet::SetupData(), EveryOpFormSet::PackageList());
}

TEST_F(BuiltInDataTest, AgreesWithTheWalkForTheBoard) {
  ExpectAgreement(BoardFormSet::SetupData(), BoardFormSet::PackageList());
}

// A condition that compares a list's length for equality, by mistake, would turn a link into that list's action.
TEST_F(BuiltInDataTest, TheBoardHasEachListAndNoStrayAction) {
  Publish(BoardFormSet::PackageList());
  ParseAndDescribe(BoardFormSet::SetupData());

  std::vector<std::string> lists;
  ForEachLiveControl([&](const ControlRecord& control) {
    const auto condition = FindControlConditionOp(control);
    // Most links and questions depend on no listed variable and are of no interest here.
    if (!condition) return;
    const std::string name = ToUtf8(GetVariableRecord(condition->variable)->name);
    // The placeholder marks a control that is repeated for each entry of a list. Any other value
    // makes it an action, and just three variables may lead to one.
    if (condition->value == kListPlaceholder) {
      lists.push_back(name);
    } else {
      EXPECT_THAT(name, testing::AnyOf("PageAction", "BuiltInShell", "ShellOnDrive"));
    }
  });
  // The match is exact apart from the order, so a missing list, an extra one and a second control
  // for the same list all fail.
  EXPECT_THAT(lists, testing::UnorderedElementsAre("PlatformLangCodes", "IDESecDev", "DynamicPageCount",
                                                   "DriverHealthCount", "DrvHealthCtrlCnt", "BootManager", "LegacyDev",
                                                   "DriverManager", "BootNowCount", "LegacyGroup"));
}

TEST_F(BuiltInDataTest, TheBoardsDefaultsAreItsFactoryStateEvenWhereNoQuestionAsks) {
  constexpr VariableId kStandardDefaults{u"StdDefaults", "4599D26F-1A11-49B8-B91F-858745CFF824"_guid};
  // The defaults have to be in the store before LoadDefaultSets runs, and the parse before it
  // supplies the variable records.
  firmware.variables.Put(kStandardDefaults, BoardFormSet::StandardDefaults());
  Publish(BoardFormSet::PackageList());
  ParseAndDescribe(BoardFormSet::SetupData());
  ASSERT_EQ(engine::LoadDefaultSets(), Status::Success);

  for (const FactoryVariable& factory : BoardFormSet::FactoryVariables()) {
    // Volatile variables are left out of the comparison.
    if (!(factory.attributes & efi::kVariableNonVolatile)) continue;
    const auto index = FindVariable([&](const VariableRecord& variable) { return variable.name == factory.name; });
    ASSERT_TRUE(index);
    // Compares whole variables, so bytes that no question covers count too.
    EXPECT_EQ(ToBytes(engine::StdDefaultVariables()[*index]), ToBytes(factory.data)) << ToUtf8(factory.name);
  }
}

}  // namespace
}  // namespace forms
