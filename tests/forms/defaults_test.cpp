/*
 * Checks how defaults get from forms, stored images, drivers and the user's own snapshot into the
 * working copy of the variables. A test describes questions with their defaults, loads them beside
 * a driver that holds the current bytes, applies a set of defaults and compares the whole
 * variable. Most buffers start filled with 1, so a byte that was left alone stands out from one
 * that was written. The later tests cover passwords, which no set of defaults may replace, and the
 * snapshot, which has to hold up after a reboot and against malformed contents.
 */
#include "engine/security/passwords.h"
#include "engine/variables/default_sets.h"
#include "engine/variables/user_defaults.h"
#include "forms/values/changes.h"
#include "forms/values/question_values.h"
#include "tests/engine/nvar_image.h"
#include "tests/forms/values_fixture.h"

namespace forms {
namespace {

using namespace engine;
using namespace ifr;
using efi::IfrType;

using DefaultsTest = ValuesTest;

constexpr VariableId kStdDefaults{u"StdDefaults", "4599D26F-1A11-49B8-B91F-858745CFF824"_guid};
constexpr VariableId kData{u"Data", kFormSetGuid};
constexpr uint16_t kManufacturing = 0x20;

// Without a third argument the manufacturing default is 0, which is still a default and differs
// from having none.
Ops WithDefault(Question question, uint8_t standard, uint8_t manufacturing = 0) {
  return Numeric(question, Default(0, IfrType::U8, standard) + Default(kManufacturing, IfrType::U8, manufacturing));
}

TEST_F(DefaultsTest, TheFormsGiveTheDefaultsAndTheImageOverridesThem) {
  // The image covers just the first two bytes. Question 1 at offset 0 therefore gets 30 in place
  // of 10, while question 2 at offset 2 lies past its end and keeps the 12 from the form.
  firmware.variables.Put(kStdDefaults, NvarImage({NvarVariable(kData, Bytes{30, 31})}));
  LoadDriver(
      Form(1, WithDefault({}, 10, 20) + WithDefault({.id = 2, .offset = 2}, 12, 22) + Numeric({.id = 3, .offset = 3})),
      {1, 1, 1, 1});
  EXPECT_EQ(Working(Control(1)), (Bytes{1, 1, 1, 1}));
  // Question 3 has no default. Loading the defaults takes it from 5 back to 1, the value the
  // driver holds.
  Set(Control(3), 5);

  LoadDefaultsIntoWorkingCopy(StdDefaultVariables());
  // Byte 1 belongs to no question, so it stays 1 although the image has 31 there.
  EXPECT_EQ(Working(Control(1)), (Bytes{30, 1, 12, 1})) << "only the bytes of questions change";
  EXPECT_TRUE(Changes().resetRequired);
  LoadDefaultsIntoWorkingCopy(MfgDefaultVariables());
  // The image applies to the standard defaults alone, so question 1 gets the form's 20 here.
  EXPECT_EQ(Working(Control(1)), (Bytes{20, 1, 22, 1}));
  // Loading defaults changes the working copy and leaves the driver's own data as it was.
  EXPECT_EQ(driver.buffer, (Bytes{1, 1, 1, 1}));
}

TEST_F(DefaultsTest, QuestionsWithoutAStoredValueStartWithTheirDefaults) {
  // The second question has store 0, so its value has no place in a variable of the form set and
  // still has to start with 11.
  Publish(FormSetWithValues(Form(1, WithDefault({.offset = 1}, 10) + WithDefault({.id = 2, .store = 0}, 11))));
  EnterSetup();
  EXPECT_EQ(*GetQuestionNumber(Control(1)), 10u);
  EXPECT_EQ(*GetQuestionNumber(Control(2)), 11u);
}

TEST_F(DefaultsTest, ADriverThatAnswersSetsItsOwnDefault) {
  LoadDriver(
      Form(1, WithDefault({.flags = kCallback}, 10) + WithDefault({.id = 2, .offset = 1, .flags = kCallback}, 11)),
      {1, 1});
  driver.onCallback = [](FormDriver::Call call) {
    // The value is written for both questions, but the answer for question 2 is Unsupported. Its
    // 77 must be dropped and the form's 11 used, so the status decides and not the changed value.
    call.value.u8 = 77;
    return call.question == 1 ? Status::Success : Status::Unsupported;
  };
  LoadDefaultsIntoWorkingCopy(StdDefaultVariables());
  EXPECT_EQ(Working(Control(1)), (Bytes{77, 11}));
}

TEST_F(DefaultsTest, AComputedDefaultIsEvaluatedWhenTheDefaultsAreLoaded) {
  // The sum has to see question 1 after its default was loaded: 10 + 1 = 11. The 1 that the driver
  // holds would give 2.
  const Ops nextToFirst = QuestionRef(1) + Number(1) + Op(Code::Add);
  LoadDriver(Form(1, WithDefault({}, 10) + Numeric({.id = 2, .offset = 1}, ComputedDefault(nextToFirst, IfrType::U8)) +
                         Numeric({.id = 3, .offset = 2}, ComputedDefault(nextToFirst))),
             {1, 1, 1});
  LoadDefaultsIntoWorkingCopy(StdDefaultVariables());
  EXPECT_EQ(Working(Control(1)), (Bytes{10, 11, 11})) << "from the first question's default, not 0";
}

TEST_F(DefaultsTest, AComputedDefaultIsThatOfTheIdBeingLoaded) {
  const auto sum = [](uint64_t a, uint64_t b) { return Number(a) + Number(b) + Op(Code::Add); };
  LoadDriver(Form(1, Numeric({}, ComputedDefault(sum(4, 1), IfrType::U8) +
                                     ComputedDefault(sum(8, 1), IfrType::U8, kManufacturing)) +
                         Numeric({.id = 2, .offset = 1}, ComputedDefault(sum(2, 3), IfrType::U8)) +
                         Numeric({.id = 3, .offset = 2},
                                 ComputedDefault(sum(2, 4)) + Default(kManufacturing, IfrType::U8, uint8_t{30}))),
             {1, 1, 1});
  // The standard sums are 4 + 1 = 5, 2 + 3 = 5 and 2 + 4 = 6.
  LoadDefaultsIntoWorkingCopy(StdDefaultVariables());
  EXPECT_EQ(Working(Control(1)), (Bytes{5, 5, 6}));
  // Question 1 has a manufacturing sum of its own, 8 + 1 = 9. Question 2 has none and falls back
  // to the standard 5. The plain 30 of question 3 goes before its computed standard default,
  // because it belongs to the id being loaded.
  LoadDefaultsIntoWorkingCopy(MfgDefaultVariables());
  EXPECT_EQ(Working(Control(1)), (Bytes{9, 5, 30})) << "the standard one only where the id has none";
}

TEST_F(DefaultsTest, AScopedDefaultOfADateOrTimeIsComputed) {
  constexpr uint32_t kDate = 0x1D0C07EA;  // 2026-12-29: the year, then the month and the day.
  constexpr uint32_t kTime = 0x1E0F17;    // 23:15:30
  const auto date = [](efi::QuestionId id, uint16_t offset, const Ops& defaults) {
    return Scope(Op(Code::Date, efi::IfrDateOrTime{Question{.id = id, .offset = offset}.Header(), 0}), defaults);
  };
  // The two numbers add up to kTime again, so the right bytes appear only if the addition is
  // carried out.
  const Ops time = Scope(Op(Code::Time, efi::IfrDateOrTime{Question{.id = 3, .offset = 8}.Header(), 0}),
                         ComputedDefault(Number(kTime - 0x17) + Number(0x17) + Op(Code::Add), IfrType::Time));
  // The dates take four bytes each at offsets 0 and 4, and the time takes three at offset 8, which
  // makes 11. The lowest byte of a result is stored first, so 0x07EA becomes EA 07.
  LoadDriver(Form(1, date(1, 0, ComputedDefault(Number(kDate - 1) + Number(1) + Op(Code::Add), IfrType::Date)) +
                         date(2, 4, ComputedDefault(Number(kDate), IfrType::Date)) + time),
             Bytes(11, 1));
  LoadDefaultsIntoWorkingCopy(StdDefaultVariables());
  EXPECT_EQ(Working(Control(1)), (Bytes{0xEA, 0x07, 12, 29, 0xEA, 0x07, 12, 29, 23, 15, 30}));
}

TEST_F(DefaultsTest, ADefaultStoreCanBeAppliedToOnePage) {
  LoadDriver(Form(1, Numeric({}, Default(7, IfrType::U8, uint8_t{70})) +
                         Numeric({.id = 2, .offset = 1}, ComputedDefault(Number(2) + Number(3) + Op(Code::Add)))) +
                 Form(2, Numeric({.id = 3, .offset = 2}, Default(7, IfrType::U8, uint8_t{72}))),
             {1, 1, 1});
  // Question 1 has a default with id 7. Question 2 has none and falls back to its standard one, 2
  // + 3 = 5. Question 3 does have one, 72, but stands on the other form and keeps its 1.
  EXPECT_EQ(ApplyDefaultIdToPage(Control(1), 7), Status::Success);
  EXPECT_EQ(Working(Control(1)), (Bytes{70, 5, 1}));
}

TEST_F(DefaultsTest, PasswordsStay) {
  // Fills the whole record with one value and then sets its last byte, so a comparison tells the
  // password bytes from the display byte behind them.
  const auto record = [](uint8_t passwords, uint8_t display) {
    Bytes bytes(sizeof(PasswordRecord), passwords);
    bytes.back() = display;
    return bytes;
  };
  firmware.variables.Put(kPasswords, record(0xAA, 0));
  firmware.variables.Put(kStdDefaults, NvarImage({NvarVariable(kPasswords, record(0, 1))}));
  Publish(FormSet(VarStore("Passwords", 81) + Form(1, Op(Code::Password, efi::IfrPassword{Question{}.Header(), 0, 20}) +
                                                          Numeric({.id = 2, .offset = 80}))));
  EnterSetup();
  // The defaults combine two sources: the password bytes come from the stored variable, and the
  // last byte, which the question at offset 80 covers, comes from the image.
  EXPECT_EQ(ToBytes(StdDefaultVariables()[kPasswordVariable]), record(0xAA, 1));

  SetVariableValue(kPasswordVariable, 0, record(0xBB, 0));
  LoadDefaultsIntoWorkingCopy(StdDefaultVariables());
  EXPECT_EQ(Working(Control(1)), record(0xBB, 1)) << "also one that was set since setup was entered";

  ASSERT_EQ(SaveUserDefaults(), Status::Success);
  // The snapshot may not contain the password bytes. 0xBB occurs nowhere else in this test, so a
  // single such byte would give them away.
  EXPECT_THAT(firmware.variables.Get(kUserDefaults), testing::Not(testing::Contains(0xBB)));
}

TEST_F(DefaultsTest, AShortPasswordVariableIsGivenItsFullSize) {
  firmware.variables.Put(kPasswords, Bytes(80, 0xAA), kPersistentBootOnly);
  ASSERT_EQ(InitializePasswordVariable(), Status::Success);
  // The 80 stored bytes are kept and the missing last byte is added as 0, both in the stored
  // variable and in the standard defaults.
  Bytes expected(80, 0xAA);
  expected.push_back(0);
  EXPECT_EQ(firmware.variables.Get(kPasswords), expected);
  EXPECT_EQ(ToBytes(StdDefaultVariables()[kPasswordVariable]), expected);
}

TEST_F(DefaultsTest, UserDefaultsSurviveARebootWithOneMoreFormSet) {
  firmware.variables.Put(kTimeout, Bytes{3, 0});
  const efi::HiiHandle handle = LoadDriver(Form(1, Numeric({})), {1, 2});
  const VariableIndex formerIndex = Control(1).variable;
  Set(Control(1), 42);
  SetVariableAs<uint16_t>(kTimeoutVariable, 9);
  ASSERT_EQ(SaveUserDefaults(), Status::Success);

  Reboot();
  Remove(handle);
  FormDriver newcomer(0x10);
  newcomer.buffer = {7, 7};
  constexpr Guid kNewcomer = "12345678-1111-4222-8333-444455556666"_guid;
  // The newcomer is published before the old form set comes back and takes the index that its
  // variable had. It uses the same variable name "Data" under another vendor, so neither the index
  // nor the name alone finds the right variable.
  Publish(FormSet(VarStore("Data", 2, kStore, kNewcomer) + Form(1, Numeric({})), kNewcomer), newcomer.handle);
  LoadDriver(Form(1, Numeric({})), {1, 2});
  // Without a changed index the checks below would also pass for a snapshot that is restored by
  // index.
  ASSERT_NE(Control(1).variable, formerIndex);

  EXPECT_EQ(RestoreUserDefaults(), Status::Success);
  EXPECT_EQ(Working(Control(1)), (Bytes{42, 2}));
  EXPECT_EQ(ToBytes(WorkingVariables()[formerIndex]), (Bytes{7, 7}));
  EXPECT_EQ(*GetVariableAs<uint16_t>(kTimeoutVariable), 9);
  // The snapshot was saved while one form was published, and now there are two. The count has to
  // describe the present pages, so restoring may not bring back the former one.
  EXPECT_EQ(*GetVariableAs<uint16_t>(kDynamicPageCountVariable), 2);
  EXPECT_TRUE(Changes().resetRequired);
  EXPECT_EQ(driver.buffer, (Bytes{1, 2}));
}

TEST_F(DefaultsTest, AForgedOrDamagedSnapshotRestoresNothing) {
  // Builds one snapshot entry: a 32-bit index, a 16-bit size, the vendor, a name field of 80 bytes
  // padded with zeros, and the value. The size is passed separately so that it can disagree with
  // the value.
  const auto entry = [](VariableIndex index, const VariableId& id, uint16_t size, const Bytes& value) {
    Bytes name(80);
    CopyBytes(name, ElementBytes(std::u16string_view(id.name)));
    return ByteWriter().U32(index).U16(size).Write(id.vendor).Append(name).Append(value).Take();
  };
  const auto snapshot = [](uint32_t count, const Bytes& entries) {
    return ByteWriter().U32(count).Append(entries).Take();
  };
  const Bytes good = entry(kTimeoutVariable, kTimeout, 2, {9, 0});
  // 40 characters of two bytes fill the name field completely and leave no room for a terminating
  // zero.
  const std::u16string endless(40, u'x');
  // The timeout is 3 before each restore, and 9 means that the entry was applied. With too high a
  // count the first entry is intact, yet the result is 3, so the snapshot has to be checked as a
  // whole before anything is written. The password entry has the right size and name and must be
  // refused all the same.
  const struct {
    const char* name;
    Bytes snapshot;
    uint16_t timeout;
  } kCases[] = {
      {"intact", snapshot(1, good), 9},
      {"more entries than there are", snapshot(0xFFFFFFFF, good), 3},
      {"a value longer than the snapshot", snapshot(1, entry(kTimeoutVariable, kTimeout, 0xFFFF, {9, 0})), 3},
      {"another size", snapshot(1, entry(kTimeoutVariable, kTimeout, 1, {9})), 3},
      {"a name without an end", snapshot(1, entry(kTimeoutVariable, {endless.c_str(), kTimeout.vendor}, 2, {9, 0})), 3},
      {"the passwords", snapshot(1, entry(kPasswordVariable, kPasswords, 81, Bytes(81))), 3},
  };
  firmware.variables.Put(kTimeout, Bytes{3, 0});
  firmware.variables.Put(kPasswords, Bytes(81, 0xAA));
  for (const auto& test : kCases) {
    firmware.variables.Put(kUserDefaults, test.snapshot);
    // Reads the stored 3 again, so that the 9 from the intact case doesn't carry over into the
    // cases after it.
    LoadWorkingVariables();
    RestoreUserDefaults();
    EXPECT_EQ(*GetVariableAs<uint16_t>(kTimeoutVariable), test.timeout) << test.name;
    EXPECT_EQ(ToBytes(WorkingVariables()[kPasswordVariable]), Bytes(81, 0xAA)) << test.name;
  }
}

TEST_F(DefaultsTest, ASnapshotThatDoesNotFitIsReported) {
  EnterSetup();
  // Each write fails from here on. The error must reach the caller and also be shown to the user
  // in one box.
  firmware.variables.writeFilter = [](std::u16string_view) { return Status::OutOfResources; };
  EXPECT_EQ(SaveUserDefaults(), Status::OutOfResources);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

}  // namespace
}  // namespace forms
