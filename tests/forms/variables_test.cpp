#include "engine/hooks/hook_table.h"
#include "engine/strings/languages.h"
#include "engine/variables/config_strings.h"
#include "forms/values/changes.h"
#include "tests/forms/values_fixture.h"

namespace forms {
namespace {

using namespace engine;
using namespace ifr;
using testing::ElementsAre;
using testing::IsEmpty;

using VariablesTest = ValuesTest;

// Of the variable "Data" of the fixture's driver.
const std::u16string kGuidField = u"GUID=0f0f0f0f111122428333444455556666";
const std::u16string kPathField = u"&PATH=01010600001f7fff0400";
const std::u16string kDataHeader = kGuidField + u"&NAME=0044006100740061" + kPathField;

TEST_F(VariablesTest, ReadsPastTheEndGiveZerosAndWritesGrowTheValue) {
  firmware.variables.Put(kTimeout, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
  LoadWorkingVariables();

  EXPECT_EQ(*GetVariableAs<uint32_t>(kTimeoutVariable, 6), 0x0807u);
  EXPECT_EQ(*GetVariableAs<uint32_t>(kTimeoutVariable, 8), 0u);
  EXPECT_EQ(SetVariableAs<uint16_t>(kTimeoutVariable, 0xBBAA, 10), Status::Success);
  EXPECT_EQ(ToBytes(WorkingVariables()[kTimeoutVariable]), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0xAA, 0xBB}));
  EXPECT_THAT(firmware.variables.writes, IsEmpty());

  EXPECT_EQ(GetVariableAs<uint8_t>(999).status(), Status::InvalidParameter);
  EXPECT_EQ(SetVariableAs<uint8_t>(999, 1), Status::InvalidParameter);
}

TEST_F(VariablesTest, AVariableThatAppearsLaterIsFoundByTheNextRead) {
  LoadWorkingVariables();
  EXPECT_FALSE(GetVariableAs<uint16_t>(kTimeoutVariable));
  firmware.variables.Put(kTimeout, Bytes{7, 0});
  EXPECT_EQ(*GetVariableAs<uint16_t>(kTimeoutVariable), 7);
}

TEST_F(VariablesTest, OnlySettingsCountAsChanges) {
  static constexpr HookRow kRows[] = {{Hook::VariableChanged, {[] { Log("changed"); }}}};
  UseHookTable({.rows = kRows});
  LoadWorkingVariables();

  SetVariableAs<uint16_t>(kBootNowCountVariable, 1);
  SetVariableValueQuiet(kTimeoutVariable, 0, Bytes{1});
  EXPECT_FALSE(Changes().settingsChanged || firmware.Logged("changed"));
  SetVariableAs<uint16_t>(16, 1);
  EXPECT_TRUE(Changes().settingsChanged && firmware.Logged("changed"));
}

TEST_F(VariablesTest, TheLanguageIsStoredAtOnceAndADiscardGoesBackToTheLastSave) {
  const auto stored = [&] { return AsciiTextOf(firmware.variables.Get(kPlatformLang)); };
  EnterSetup();

  EXPECT_EQ(SetVariableAs<uint16_t>(kLanguageVariable, 2), Status::Success);
  EXPECT_EQ(firmware.variables.Get(kPlatformLang), ToBytes(BytesOf("chs")));
  uint32_t position = 0;
  GetVariableValue(kLanguageVariable, 0, MutableBytesOf(position), ValueSource::StandardDefaults);
  EXPECT_EQ(position, 2u);

  EXPECT_EQ(SetVariableAs<uint16_t>(kLanguageVariable, 3), Status::InvalidParameter);
  EXPECT_EQ(stored(), "chs");
  DiscardChanges();
  EXPECT_EQ(stored(), "en-US");
  EXPECT_EQ(*GetVariableAs<uint16_t>(kLanguageVariable), 0);

  SetVariableAs<uint16_t>(kLanguageVariable, 1);
  ASSERT_TRUE(SaveSetupVariables());
  DiscardChanges();
  EXPECT_EQ(stored(), "fr-FR");
}

TEST_F(VariablesTest, EachKindOfStoreGetsItsExactRequests) {
  constexpr efi::StringId kSpeed = 20, kLabel = 21;
  driver.buffer = {9, 9, 9, 9};
  driver.pairs = {{u"Speed", u"1A2"}, {u"Label", u"00410062"}};
  firmware.variables.Put(kValues, Bytes{5});
  const auto handle = Publish(FormSet(VarStore("Data", 4) + EfiVarStore("Values", 1, 2) + NameValueStore(3) +
                                      Form(1, Numeric<uint32_t>({.id = 1}) + Numeric({.id = 2, .store = 2}) +
                                                  Numeric<uint16_t>({.id = 3, .offset = kSpeed, .store = 3}) +
                                                  String({.id = 4, .offset = kLabel, .store = 3}, 5))),
                              driver.handle);
  firmware.hii.PutString(handle, kSpeed, u"Speed");
  firmware.hii.PutString(handle, kLabel, u"Label");
  EnterSetup();

  driver.requests.clear();
  LoadWorkingVariables();
  const std::u16string speed = kGuidField + u"&NAME=00530070006500650064" + kPathField + u"&Speed";
  const std::u16string label = kGuidField + u"&NAME=004c006100620065006c" + kPathField + u"&Label";
  EXPECT_THAT(driver.requests, ElementsAre(kDataHeader + u"&OFFSET=0&WIDTH=4", speed, label));
  EXPECT_EQ(Working(Control(2)), Bytes{5});
  EXPECT_EQ(Working(Control(3)), (Bytes{0xA2, 0x01}));
  EXPECT_EQ(Working(Control(4)), (Bytes{'A', 0, 'b', 0, 0, 0, 0, 0, 0, 0}));

  Set(Control(1), 0x04030201);
  Set(Control(2), 6);
  Set(Control(3), 0xBEEF);
  Set(Control(4), u'Z');
  ASSERT_TRUE(SaveSetupVariables());
  EXPECT_THAT(driver.configurations,
              ElementsAre(kDataHeader + u"&OFFSET=0&WIDTH=4&VALUE=04030201", speed + u"=BEEF&", label + u"=005A&"));
  EXPECT_EQ(driver.buffer, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(firmware.variables.Get(kValues), Bytes{6});
}

TEST_F(VariablesTest, ADriversAnswerMustBeTheBlockThatWasAskedFor) {
  constexpr efi::StringId kSpeed = 20, kLabel = 21;
  const std::u16string speed = kGuidField + u"&NAME=00530070006500650064" + kPathField + u"&Speed=";
  const std::u16string label = kGuidField + u"&NAME=004c006100620065006c" + kPathField + u"&Label=";
  // Questions 1 in the buffer, 2 and 3 by name: a number of 2 bytes and a string of 5 characters.
  const struct {
    const char* name;
    efi::QuestionId question;
    std::u16string answer;
    Status status;
    Bytes value;
  } kCases[] = {
      {"short value", 1, kDataHeader + u"&OFFSET=0&WIDTH=3&VALUE=1", Status::Success, {1, 0, 0}},
      {"digits in either case", 1, kDataHeader + u"&OFFSET=0&WIDTH=3&VALUE=aBc", Status::Success, {0xBC, 0x0A, 0}},
      {"leading zeros", 1, kDataHeader + u"&OFFSET=0&WIDTH=3&VALUE=000001", Status::Success, {1, 0, 0}},
      {"defaults behind it",
       1,
       kDataHeader + u"&OFFSET=0&WIDTH=3&VALUE=030201&ALTCFG=0000&VALUE=090909",
       Status::Success,
       {1, 2, 3}},
      {"long value", 1, kDataHeader + u"&OFFSET=0&WIDTH=3&VALUE=0504030201", Status::BufferTooSmall, {}},
      {"wider block", 1, kDataHeader + u"&OFFSET=0&WIDTH=5&VALUE=030201", Status::BufferTooSmall, {}},
      {"narrower block", 1, kDataHeader + u"&OFFSET=0&WIDTH=2&VALUE=0201", Status::BufferTooSmall, {}},
      {"another offset", 1, kDataHeader + u"&OFFSET=1&WIDTH=3&VALUE=030201", Status::BufferTooSmall, {}},
      {"offset without digits", 1, kDataHeader + u"&OFFSET=&WIDTH=3&VALUE=030201", Status::BufferTooSmall, {}},
      {"no width", 1, kDataHeader + u"&OFFSET=0&VALUE=030201", Status::NotFound, {}},
      {"no header", 1, u"OFFSET=0&WIDTH=3&VALUE=030201", Status::NotFound, {}},
      {"nothing", 1, u"", Status::NotFound, {}},
      {"a number by name", 2, speed + u"1A2", Status::Success, {0xA2, 0x01}},
      {"a number by name, longer than its question", 2, speed + u"0102030405", Status::BufferTooSmall, {}},
      {"a string by name", 3, label + u"00410062", Status::Success, {'A', 0, 'b', 0, 0, 0, 0, 0, 0, 0}},
      {"a string by name, longer than its question",
       3,
       label + u"004100620063006400650066",
       Status::BufferTooSmall,
       {}},
      {"another name", 2, label + u"1A2", Status::NotFound, {}},
  };
  driver.buffer = {0, 0, 0};
  const auto handle = Publish(FormSet(VarStore("Data", 3) + NameValueStore(3) +
                                      Form(1, Numeric({}) + Numeric<uint16_t>({.id = 2, .offset = kSpeed, .store = 3}) +
                                                  String({.id = 3, .offset = kLabel, .store = 3}, 5))),
                              driver.handle);
  firmware.hii.PutString(handle, kSpeed, u"Speed");
  firmware.hii.PutString(handle, kLabel, u"Label");
  EnterSetup();
  for (const auto& test : kCases) {
    driver.onExtract = [&](std::u16string) { return test.answer; };
    const Result<Buffer> value = ReadVariableByIndex(Control(test.question).variable);
    EXPECT_EQ(value.status(), test.status) << test.name;
    EXPECT_EQ(value ? ToBytes(*value) : Bytes{}, test.value) << test.name;
  }
}

TEST_F(VariablesTest, AQuestionsValueIsTheBlockAtItsOffset) {
  LoadDriver(Form(1, Numeric<uint16_t>({.offset = 2})), {1, 2, 3, 4});
  EXPECT_EQ(ToBytes(*ReadVariableByConfigRouting(Control(1).variable, 2, 2)), (Bytes{3, 4}));
  driver.onExtract = [&](std::u16string) { return kDataHeader + u"&OFFSET=0&WIDTH=4&VALUE=04030201"; };
  EXPECT_EQ(ReadVariableByConfigRouting(Control(1).variable, 2, 2).status(), Status::BufferTooSmall);
}

TEST_F(VariablesTest, ADriverIsNeverSentMoreThanItsVarStore) {
  LoadDriver(Form(1, Numeric<uint32_t>({.offset = 1})), {1, 1});
  Set(Control(1), 0x05040302);
  EXPECT_TRUE(SaveSetupVariables());
  EXPECT_THAT(driver.configurations, ElementsAre(kDataHeader + u"&OFFSET=0&WIDTH=2&VALUE=0201"));
}

TEST_F(VariablesTest, ASaveGivesAStoreOnlyWhatItDoesNotHoldYet) {
  firmware.variables.Put(kTimeout, Bytes{3, 0});
  LoadDriver(Form(1, Numeric({}) + Numeric({.id = 2, .offset = 1})), {1, 5});
  firmware.variables.writes.clear();
  EXPECT_TRUE(SaveSetupVariables());
  EXPECT_TRUE(SaveSetupVariables());
  EXPECT_THAT(driver.configurations, IsEmpty());
  EXPECT_THAT(firmware.variables.writes, IsEmpty());

  Set(Control(2), 6);
  SetVariableAs<uint16_t>(kTimeoutVariable, 4);
  EXPECT_TRUE(SaveSetupVariables());
  EXPECT_THAT(driver.configurations, ElementsAre(kDataHeader + u"&OFFSET=0&WIDTH=2&VALUE=0601"));
  EXPECT_EQ(firmware.variables.Get(kTimeout), (Bytes{4, 0}));
}

TEST_F(VariablesTest, AStoreWhoseValueMovesByItselfIsNotGivenBackTheOneThatWasRead) {
  static constexpr HookRow kRows[] = {{Hook::SettingsSaved, {[] { Log("saved hook"); }}}};
  UseHookTable({.rows = kRows});
  firmware.variables.Put(kTimeout, Bytes{3, 0});
  LoadDriver(Form(1, Numeric({}) + Numeric({.id = 2, .offset = 1})), {1, 5});
  driver.buffer = {1, 6};  // as a driver's clock moves on

  // Beside a change that its store refuses, nothing was written, and nothing is announced.
  SetVariableAs<uint16_t>(kTimeoutVariable, 9);
  firmware.variables.writeFilter = [](std::u16string_view) { return Status::OutOfResources; };
  EXPECT_FALSE(SaveSetupVariables());
  EXPECT_THAT(boxes.shown,
              ElementsAre("ERROR: The settings could not be saved.\r\n(EFI_OUT_OF_RESOURCES)\r\nNot saved: Timeout"));
  EXPECT_FALSE(firmware.Logged("saved hook"));

  firmware.variables.writeFilter = nullptr;
  driver.buffer = {1, 7};
  EXPECT_TRUE(SaveSetupVariables());
  EXPECT_EQ(firmware.variables.Get(kTimeout), (Bytes{9, 0}));
  EXPECT_THAT(driver.configurations, IsEmpty());
  EXPECT_EQ(driver.buffer, (Bytes{1, 7}));

  // A change of its own is written as before.
  Set(Control(2), 8);
  EXPECT_TRUE(SaveSetupVariables());
  EXPECT_THAT(driver.configurations, ElementsAre(kDataHeader + u"&OFFSET=0&WIDTH=2&VALUE=0801"));
}

TEST_F(VariablesTest, ANetworkAdaptersOwnSettingsAreNeverWrittenBack) {
  driver.buffer = {1};
  Publish(
      FormSet(VarStore("UndiNVData", 1, kStore, "A31ABB16-C627-475B-988E-7EE0776740F3"_guid) + Form(1, Numeric({}))),
      driver.handle);
  EnterSetup();
  Set(Control(1), 2);
  EXPECT_TRUE(SaveSetupVariables());
  EXPECT_THAT(driver.configurations, IsEmpty());
}

TEST_F(VariablesTest, AFailedSaveIsShownKeepsTheEditsAndAnnouncesWhatItWrote) {
  static constexpr HookRow kRows[] = {{Hook::SettingsSaved, {[] { Log("saved hook"); }}}};
  UseHookTable({.rows = kRows});
  firmware.variables.Put(kTimeout, Bytes{3, 0});
  LoadDriver(Form(1, Numeric({})), {1});
  SetVariableAs<uint16_t>(kTimeoutVariable, 9);
  Set(Control(1), 2);

  firmware.variables.writeFilter = [](std::u16string_view) { return Status::OutOfResources; };
  EXPECT_FALSE(SaveSetupVariables());
  EXPECT_THAT(boxes.shown, ElementsAre("ERROR: The settings could not be saved.\r\n(EFI_OUT_OF_RESOURCES)\r\n"
                                       "Not saved: Timeout\r\nThe other changes were saved."));
  EXPECT_EQ(driver.buffer, Bytes{2});
  EXPECT_EQ(*GetVariableAs<uint16_t>(kTimeoutVariable), 9);
  // The driver has its new value, which the listeners and the reset on leaving must not miss.
  EXPECT_TRUE(Changes().changesSaved);
  EXPECT_TRUE(firmware.Logged("saved hook"));
  EXPECT_EQ(firmware.handles.Installations(kSavedEvent), 1u);
  Changes().resetRequired = true;
  DiscardChanges();
  EXPECT_TRUE(Changes().resetRequired) << "the value that the driver took still needs its reset";
  EXPECT_EQ(driver.buffer, Bytes{2});

  SetVariableAs<uint16_t>(kTimeoutVariable, 9);
  Set(Control(1), 3);
  driver.routeStatus = Status::DeviceError;
  EXPECT_EQ(SaveChanges(), Status::OutOfResources);
  firmware.variables.writeFilter = nullptr;
  EXPECT_EQ(SaveChanges(), Status::DeviceError);
  EXPECT_EQ(Working(Control(1)), Bytes{3});

  driver.routeStatus = Status::Success;
  EXPECT_TRUE(SaveSetupVariables());
  EXPECT_EQ(firmware.variables.Get(kTimeout), (Bytes{9, 0}));
  EXPECT_EQ(driver.buffer, Bytes{3});
  EXPECT_TRUE(Changes().changesSaved);
}

TEST_F(VariablesTest, AStoreThatLosesNothingHasNotFailed) {
  firmware.variables.Put(kTimeout, Bytes{3, 0});
  LoadDriver(Form(1, Numeric({})), {1});
  firmware.variables.writeFilter = [](std::u16string_view) { return Status::WriteProtected; };
  driver.routeStatus = Status::WriteProtected;
  EXPECT_TRUE(SaveSetupVariables()) << "read-only, but unchanged";

  Set(Control(1), 2);
  driver.routeStatus = Status::NotFound;
  EXPECT_FALSE(SaveSetupVariables());
  driver.onExtract = [](std::u16string) { return Status::NotFound; };
  EXPECT_FALSE(SaveSetupVariables()) << "a store that neither takes the edit nor gives it back has lost it";
}

TEST_F(VariablesTest, ASaveWhoseEveryChangedStoreRefusesIsNeitherCountedNorAnnounced) {
  static int hooked = 0;
  static constexpr HookRow kRows[] = {{Hook::SettingsSaved, {[] { ++hooked; }}}};
  UseHookTable({.rows = kRows});
  hooked = 0;
  constexpr efi::StringId kPrompt = 60, kOtherPrompt = 61;
  const auto handle = LoadDriver(
      Form(1, Numeric({.prompt = kPrompt}) + Numeric({.id = 2, .offset = 1, .prompt = kOtherPrompt})), {1, 1});
  firmware.hii.PutString(handle, kFormSetTitle, u"Driver Settings");
  firmware.hii.PutString(handle, kPrompt, u"  Speed ");
  firmware.hii.PutString(handle, kOtherPrompt, u"Mode");

  SaveSetupVariables();
  EXPECT_EQ(firmware.handles.Installations(kSavedEvent), 1u) << "a save with nothing to write is announced as ever";
  EXPECT_EQ(hooked, 1);
  Changes() = {};

  Set(Control(1), 2);
  Changes().resetRequired = true;
  driver.routeStatus = Status::ProtocolError;
  EXPECT_FALSE(SaveSetupVariables());
  EXPECT_THAT(boxes.shown, ElementsAre("ERROR: The settings could not be saved.\r\n(EFI_PROTOCOL_ERROR)\r\n"
                                       "Not saved: Driver Settings: Speed"));
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(firmware.handles.Installations(kSavedEvent), 1u);
  EXPECT_FALSE(Changes().changesSaved);
  EXPECT_EQ(Working(Control(1)), (Bytes{2, 1})) << "the edit stays";
  DiscardChanges();
  EXPECT_FALSE(Changes().resetRequired) << "setup adds no reset of its own";
}

TEST_F(VariablesTest, ASaveThatAStoreRefusesInPartNamesTheSettingAndAnnouncesWhatWasWritten) {
  static constexpr HookRow kRows[] = {{Hook::SettingsSaved, {[] { Log("saved hook"); }}}};
  UseHookTable({.rows = kRows});
  firmware.variables.Put(kTimeout, Bytes{3, 0});
  const auto handle =
      LoadDriver(Form(1, Numeric({.prompt = 60}) + Numeric({.id = 2, .offset = 1, .prompt = 61})), {1, 1});
  firmware.hii.PutString(handle, 60, u"Speed");
  firmware.hii.PutString(handle, 61, u"Mode");
  SetVariableAs<uint16_t>(kTimeoutVariable, 9);
  Set(Control(1), 2);
  Set(Control(2), 3);
  driver.routeStatus = Status::ProtocolError;

  const SaveReport report = SaveSetupVariables();
  EXPECT_TRUE(report.wrote);
  EXPECT_THAT(report.refused, ElementsAre(Control(1).variable));
  EXPECT_THAT(boxes.shown, ElementsAre("ERROR: The settings could not be saved.\r\n(EFI_PROTOCOL_ERROR)\r\n"
                                       "Not saved: Test formset: Speed, Mode\r\nThe other changes were saved."));
  EXPECT_EQ(firmware.variables.Get(kTimeout), (Bytes{9, 0}));
  EXPECT_TRUE(firmware.Logged("saved hook"));
  EXPECT_EQ(firmware.handles.Installations(kSavedEvent), 1u);
  EXPECT_TRUE(Changes().changesSaved);

  boxes.shown.clear();
  driver.onExtract = [](std::u16string) { return Status::DeviceError; };
  Set(Control(1), 4);
  SaveSetupVariables();
  EXPECT_THAT(boxes.shown, ElementsAre("ERROR: The settings could not be saved.\r\n(EFI_PROTOCOL_ERROR)\r\n"
                                       "Not saved: Test formset"))
      << "a store that cannot be read tells no settings";
}

TEST_F(VariablesTest, AFormThatRefusesItsValuesStopsTheSaveBeforeAnyoneHearsOfIt) {
  LoadDriver(Form(1, Numeric({}, NoSubmitIf(EqIdVal(1, 2)))), {1});
  Set(Control(1), 2);
  EXPECT_FALSE(SaveSetupVariables());
  EXPECT_EQ(driver.buffer, Bytes{1});
  EXPECT_EQ(firmware.handles.Installations(kBeforeSaveEvent), 0u);
}

TEST_F(VariablesTest, APendingResetIsFlaggedToTheFormsAndOutlivesADiscardOnlyAfterASave) {
  driver.buffer = {0, 0};
  Publish(FormSet(VarStore("Saved", 2, kSettingsSavedKey) + Form(1)), driver.handle);
  EnterSetup();

  Changes().resetRequired = true;
  DiscardChanges();
  EXPECT_FALSE(Changes().resetRequired);
  SaveChanges();
  EXPECT_EQ(driver.buffer, (Bytes{0, 0}));

  Changes().resetRequired = true;
  SaveSetupVariables();
  EXPECT_EQ(driver.buffer, (Bytes{1, 0}));
  DiscardChanges();
  EXPECT_TRUE(Changes().resetRequired);
}

}  // namespace
}  // namespace forms
