/*
 * Evaluates IFR expressions inside real form sets and compares the outcome as text. Install
 * publishes a form set in which the question kOwn carries the expression, and the evaluators then
 * work on the resulting control record. Describe turns a value or a failed status into a string,
 * so one table can hold numbers, texts and errors side by side. Conditions, computed defaults and
 * the read and write expressions of mapped questions go through different entry points, and the
 * tests show where their rules differ, above all on errors.
 */
#include <fnmatch.h>

#include "engine/variables/variables.h"
#include "forms/expression/condition_state.h"
#include "forms/expression/evaluator.h"
#include "forms/expression/map_evaluator.h"
#include "forms/ifr/package_changes.h"
#include "tests/forms/tables_fixture.h"
#include "uefi/protocols/unicode_collation.h"
#include "uefi/text.h"

namespace forms {
namespace {

using namespace ifr;
using Value = ExpressionValue;

// The ids from kHello to kUpperTrue run in the same order as the texts in the constructor of
// ExpressionTest, which numbers them by counting up. A new one has to be added at the same place
// in both. No text is stored under kMissing.
enum : efi::StringId {
  kHello = 10,
  kHelloAgain,
  kWorld,
  kEmpty,
  kSpace,
  kLetters,
  kPattern,
  kHex,
  kDecimal,
  kHuge,
  kLowerTrue,
  kUpperTrue,
  kMissing = 999
};
// No question is given the id kUnknown. It serves as the string id of a text instead.
enum : efi::QuestionId { kByte = 1, kTwin, kWord, kTicked, kOnOtherForm, kName, kOwn, kUnknown = 99 };

constexpr Guid kOtherFormSet = "0A0A0A0A-1111-4222-8333-444455556666"_guid;

// Knows ASCII only.
efi::UnicodeCollation FakeCollation() {
  struct Members {
    static efi::Boolean EFIAPI Match(efi::UnicodeCollation*, const char16_t* text, const char16_t* pattern) {
      // The protocol passes the text first, while fnmatch wants the pattern first and returns 0
      // for a match.
      return fnmatch(Narrow(pattern).c_str(), Narrow(text).c_str(), 0) == 0;
    }
    static void EFIAPI Lower(efi::UnicodeCollation*, char16_t* text) {
      for (; *text; ++text) *text = static_cast<char16_t>(tolower(*text));
    }
    static void EFIAPI Upper(efi::UnicodeCollation*, char16_t* text) {
      for (; *text; ++text) *text = ToUpperAscii(*text);
    }
  };
  return {.MetaiMatch = Members::Match, .StrLwr = Members::Lower, .StrUpr = Members::Upper};
}

// Texts are put in quotes, so the text "1" differs from the number 1. Numbers are printed as
// signed, so all 64 bits set appear as -1.
std::string Describe(const Result<Value>& result, efi::HiiHandle handle) {
  if (!result) return LogArgument(result.status()).text;
  if (result->isString()) return '"' + Narrow(TextOf(*result, handle).ValueOr(u"?")) + '"';
  if (result->isBoolean()) return result->number ? "true" : "false";
  return result->hasValue() ? std::to_string(static_cast<int64_t>(result->number)) : "no value";
}

struct Case {
  const char* name;
  Ops expression;
  std::string expected;
};

// Uses the same wording as Describe does for a failed result, so the two strings can be compared.
std::string Fails(Status status) { return LogArgument(status).text; }
// Pushes the left operand first. With three operands, the first one has to come in front of this.
Ops Binary(uint64_t left, uint64_t right, Code code) { return Number(left) + Number(right) + Op(code); }

class ExpressionTest : public TablesTest {
 protected:
  ExpressionTest() {
    // A form set of its own with the value 77, for expressions that name another form set.
    firmware.variables.Put({u"Other", kOtherFormSet}, Bytes{77});
    Publish(FormSet(EfiVarStore("Other", 1, kStore, kOtherFormSet) + Form(1, Numeric({kByte})), kOtherFormSet));
    // By offset: kByte 5, kTwin 5, kWord 0x1234 at 2, kTicked 1 at 4, kOnOtherForm 9 at 5, kOwn 42
    // at 6 and kName "AB" at 8. The expected results below rest on these bytes.
    handle = Load(Form(1), {5, 5, 0x34, 0x12, 1, 9, 42, 0, 'A', 0, 'B', 0});
    efi::StringId id = kHello;
    for (const char16_t* text : {u"Hello big world", u"Hello big world", u"WORLD", u"", u" ", u"azAZ", u"Hel*d",
                                 u"is 0x1f", u"1234", u"0x11112222333344445", u"true", u"TRUE"}) {
      firmware.hii.PutString(handle, id++, text);
    }
    (void)InstallProtocol(collation);
  }

  // Makes `own` the question kOwn, among the questions that the expressions refer to.
  ControlRecord& Install(const Ops& own) {
    const Ops questions = Numeric({kByte, 0}) + Numeric({kTwin, 1}) + Numeric<uint16_t>({kWord, 2}) +
                          Checkbox({kTicked, 4}) + String({kName, 8}, 8) + Text(0, kUnknown);
    // Rule 1 gives kByte + 1 = 6. Rule 2 refers to itself and would go on forever if the evaluator
    // didn't stop it.
    const Ops rules = Rule(1, QuestionRef(kByte) + Number(1) + Op(Code::Add)) + Rule(2, Op(Code::RuleRef, uint8_t{2}));
    Update(handle, FormSetWithValues(MappedForm(1, rules + questions + own) + Form(2, Numeric({kOnOtherForm, 5}))));
    // The tables take in the update here. Without this, the lookup on the next line would not find
    // the question just installed.
    ApplyPendingPackageNotifications();
    return Control(kOwn);
  }

  void Expect(std::initializer_list<Case> cases) {
    // Some operators make new texts. Counting the ids before and after shows that evaluating
    // leaves none of them behind among the strings.
    const size_t stringIds = firmware.hii.StringIds();
    for (const Case& test : cases) {
      const ControlRecord& own = Install(SuppressIf(test.expression, Numeric({kOwn, 6})));
      // The expression is the condition of a SuppressIf around kOwn, which makes it the first
      // condition of that record.
      EXPECT_EQ(Describe(EvaluateIfrExpression(own, own.conditions[0]), handle), test.expected) << test.name;
    }
    EXPECT_EQ(firmware.hii.StringIds(), stringIds);
  }

  efi::HiiHandle handle;
  efi::UnicodeCollation collation = FakeCollation();
};

// Multiplication and division take just the low 32 bits of the right operand: 3 times 0x100000002
// is 3 * 2 = 6, and 0x100000000 counts as a zero divisor. A shift by 65 is one by 65 mod 64 = 1,
// and shifting right fills with zeros, so 64 set bits shifted by 60 leave 15.
TEST_F(ExpressionTest, ConstantsArithmeticAndLogic) {
  // And, Or and the condition of Conditional accept booleans, not numbers, and Or rejects a wrong
  // right operand even if the left one is true. Conditional takes three operands in the order
  // condition, value for false, value for true. The version 561 is 0x231.
  Expect({
      {"8 bits", Op(Code::Uint8, uint8_t{200}), "200"},
      {"16 bits", Op(Code::Uint16, uint16_t{0x1234}), "4660"},
      {"32 bits", Op(Code::Uint32, uint32_t{0x80000000}), "2147483648"},
      {"zero", Op(Code::Zero), "0"},
      {"version", Op(Code::Version), "561"},
      {"undefined", Op(Code::Undefined), "no value"},
      {"add wraps", Op(Code::Ones) + Op(Code::One) + Op(Code::Add), "0"},
      {"subtract", Binary(3, 5, Code::Subtract), "-2"},
      {"multiply by the low half", Binary(3, 0x100000002, Code::Multiply), "6"},
      {"divide", Binary(7, 2, Code::Divide), "3"},
      {"modulo", Binary(7, 2, Code::Modulo), "1"},
      {"divide by a zero low half", Binary(7, 0x100000000, Code::Divide), Fails(Status::InvalidParameter)},
      {"modulo zero", Binary(7, 0, Code::Modulo), Fails(Status::InvalidParameter)},
      {"bitwise and", Binary(12, 10, Code::BitwiseAnd), "8"},
      {"bitwise or", Binary(12, 10, Code::BitwiseOr), "14"},
      {"bitwise not", Number(0) + Op(Code::BitwiseNot), "-1"},
      {"shift modulo 64", Binary(1, 65, Code::ShiftLeft), "2"},
      {"logical right shift", Binary(UINT64_MAX, 60, Code::ShiftRight), "15"},
      {"arithmetic on a string", StringRef(kHello) + Number(1) + Op(Code::Add), Fails(Status::InvalidParameter)},
      {"dup", Number(4) + Op(Code::Dup) + Op(Code::Multiply), "16"},
      {"and", True() + False() + Op(Code::And), "false"},
      {"or", False() + True() + Op(Code::Or), "true"},
      {"not", True() + Op(Code::Not), "false"},
      {"and of numbers", Binary(1, 1, Code::And), Fails(Status::InvalidParameter)},
      {"or checks both operands", True() + Number(1) + Op(Code::Or), Fails(Status::InvalidParameter)},
      {"true selects the last", True() + Binary(1, 2, Code::Conditional), "2"},
      {"false selects the middle", False() + Binary(1, 2, Code::Conditional), "1"},
      {"conditional on a number", Number(1) + Binary(1, 2, Code::Conditional), Fails(Status::InvalidParameter)},
  });
}

// Numbers are compared by the sign of their difference: 0 minus UINT64_MAX wraps to 1, so 0 counts
// as the greater. Strings are compared by their text and not by their ids, one code unit after the
// other, so "Hello" comes before "WORLD" because H is less than W. Mixed types, missing strings
// and an undefined value are errors and not simply unequal.
TEST_F(ExpressionTest, Comparisons) {
  const auto strings = [](efi::StringId left, efi::StringId right, Code code) {
    return StringRef(left) + StringRef(right) + Op(code);
  };
  Expect({
      {"equal", Binary(2, 2, Code::Equal), "true"},
      {"not equal", Binary(2, 2, Code::NotEqual), "false"},
      {"greater", Binary(2, 2, Code::GreaterThan), "false"},
      {"greater or equal", Binary(2, 2, Code::GreaterEqual), "true"},
      {"less", Binary(1, 2, Code::LessThan), "true"},
      {"less or equal", Binary(3, 2, Code::LessEqual), "false"},
      {"by signed difference", Binary(0, UINT64_MAX, Code::GreaterThan), "true"},
      {"same text under two ids", strings(kHello, kHelloAgain, Code::Equal), "true"},
      {"by code unit", strings(kHello, kWorld, Code::LessThan), "true"},
      {"missing string", strings(kHello, kMissing, Code::Equal), Fails(Status::InvalidParameter)},
      {"string id 0", strings(0, 0, Code::Equal), Fails(Status::InvalidParameter)},
      {"string and number", StringRef(kHello) + Number(1) + Op(Code::Equal), Fails(Status::InvalidParameter)},
      {"no value", Op(Code::Undefined) + Number(0) + Op(Code::Equal), Fails(Status::InvalidParameter)},
  });
}

TEST_F(ExpressionTest, QuestionsAndRules) {
  // The list holds two values, 7 and the one given, so 0x1234 finds kWord and 8 doesn't.
  const auto list = [](uint16_t last) { return Op(Code::EqIdValList, kWord, uint16_t{2}, uint16_t{7}, last); };
  // An unknown question reads as 0 in a comparison with a constant. A computed id is not cut to 16
  // bits: 0x10001 fails, although its low half is the id of kByte. A rule works on top of the
  // operands already there, so 10 stays below and is added to its 6. A check box passes both as a
  // boolean and as a number.
  Expect({
      {"equals a constant", EqIdVal(kWord, 0x1234), "true"},
      {"differs in the high byte", EqIdVal(kWord, 0x34), "false"},
      {"two equal questions", Op(Code::EqIdId, kByte, kTwin), "true"},
      {"two different questions", Op(Code::EqIdId, kByte, kWord), "false"},
      {"in the list", list(0x1234), "true"},
      {"not in the list", list(8), "false"},
      {"on another form", QuestionRef(kOnOtherForm), "9"},
      {"unknown, though a text has that string id", EqIdVal(kUnknown, 0), "true"},
      {"a check box is a boolean", QuestionRef(kTicked) + Op(Code::Not) + QuestionRef(kTicked) + Op(Code::Or), "true"},
      {"and a number", QuestionRef(kTicked) + Number(1) + Op(Code::Equal), "true"},
      {"computed id", Number(kWord) + Op(Code::QuestionRef2), "4660"},
      {"id out of range", Number(0x10001) + Op(Code::QuestionRef2), Fails(Status::NotFound)},
      {"own formset", Number(kByte) + Op(Code::QuestionRef3), "5"},
      {"other formset", Number(kByte) + Op(Code::QuestionRef3, uint16_t{0}, kOtherFormSet), "77"},
      {"this", Op(Code::This), "42"},
      {"a rule keeps the outer operands", Number(10) + Op(Code::RuleRef, uint8_t{1}) + Op(Code::Add), "16"},
      {"missing rule", Op(Code::RuleRef, uint8_t{9}), Fails(Status::NotFound)},
      {"rule that refers to itself", Op(Code::RuleRef, uint8_t{2}), Fails(Status::InvalidParameter)},
  });
}

TEST_F(ExpressionTest, StringsAndConversions) {
  const Ops hello = StringRef(kHello);
  // The operators take the text, then the sought string, then the position or index. Token counts
  // its parts from 0.
  const auto search = [&](efi::StringId sought, uint64_t position, const Ops& op) {
    return hello + StringRef(sought) + Number(position) + op;
  };
  const auto with = [](Code code, uint8_t format) { return Op(code, format); };
  // In "Hello big world" the spaces are at 5 and 9, "world" starts at 10 and the length is 15.
  // Find returns -1 for no match, while Span returns the length. The letters "azAZ" are the ranges
  // a to z and A to Z: from 5 the first character inside is at 6, and from 0 the first outside is
  // at 5. Mid past the end is cut short and gives an empty text from there on.
  Expect({
      {"lower", StringRef(kWorld) + Op(Code::ToLower), "\"world\""},
      {"upper", hello + Op(Code::ToUpper), "\"HELLO BIG WORLD\""},
      {"upper of a missing string", StringRef(kMissing) + Op(Code::ToUpper), Fails(Status::NotFound)},
      {"match", StringRef(kPattern) + hello + Op(Code::Match), "true"},
      {"match takes the pattern first", hello + StringRef(kPattern) + Op(Code::Match), "false"},
      {"length", hello + Op(Code::Length), "15"},
      {"length of nothing", StringRef(kEmpty) + Op(Code::Length), "0"},
      {"length of a number", Number(1) + Op(Code::Length), Fails(Status::InvalidParameter)},
      {"catenate", StringRef(kWorld) + StringRef(kDecimal) + Op(Code::Catenate), "\"WORLD1234\""},
      {"catenate a number", hello + Number(1) + Op(Code::Catenate), Fails(Status::Unsupported)},
      {"mid", hello + Binary(6, 3, Code::Mid), "\"big\""},
      {"mid past the end", hello + Binary(10, UINT64_MAX, Code::Mid), "\"world\""},
      {"mid from the end", hello + Binary(16, 1, Code::Mid), "\"\""},
      {"find minds case", search(kWorld, 0, with(Code::Find, 0)), "-1"},
      {"find ignores case", search(kWorld, 0, with(Code::Find, 1)), "10"},
      {"find counts from the start", search(kSpace, 6, with(Code::Find, 0)), "9"},
      {"find from the end", search(kEmpty, 15, with(Code::Find, 0)), "-1"},
      {"find in an unknown way", search(kSpace, 0, with(Code::Find, 2)), Fails(Status::Unsupported)},
      {"middle token", search(kSpace, 1, Op(Code::Token)), "\"big\""},
      {"last token", search(kSpace, 2, Op(Code::Token)), "\"world\""},
      {"token beyond the last", search(kSpace, 3, Op(Code::Token)), "\"\""},
      {"endless empty delimiters", search(kEmpty, UINT64_MAX, Op(Code::Token)), "\"\""},
      {"first inside a pair", search(kLetters, 5, with(Code::Span, 0)), "6"},
      {"first outside every pair", search(kLetters, 0, with(Code::Span, 1)), "5"},
      {"none outside", search(kLetters, 10, with(Code::Span, 1)), "15"},
      {"span from the end", search(kLetters, 15, with(Code::Span, 0)), Fails(Status::Unsupported)},
      {"string by id", Number(kWorld) + Op(Code::StringRef2), "\"WORLD\""},
      {"missing string by id", Number(kMissing) + Op(Code::StringRef2), "\"\""},
      {"hexadecimal text", StringRef(kHex) + Op(Code::ToUint), "31"},
      {"decimal text", StringRef(kDecimal) + Op(Code::ToUint), "1234"},
      {"text without digits", hello + Op(Code::ToUint), "0"},
      {"too many digits", StringRef(kHuge) + Op(Code::ToUint), Fails(Status::BufferTooSmall)},
      {"boolean to number", True() + Op(Code::ToUint), "1"},
      {"no value to number", Op(Code::Undefined) + Op(Code::ToUint), Fails(Status::Unsupported)},
      {"decimal", Op(Code::Ones) + with(Code::ToString, 1), "\"-1\""},
      {"lower-case hexadecimal", Number(0x1ABCDEF012) + with(Code::ToString, 2), "\"1abcdef012\""},
      {"upper-case hexadecimal", Number(255) + with(Code::ToString, 3), "\"FF\""},
      {"unknown format", Number(1) + with(Code::ToString, 4), Fails(Status::Unsupported)},
      {"boolean to string", True() + with(Code::ToString, 2), "\"True\""},
      {"number to boolean", Number(256) + Op(Code::ToBoolean), "true"},
      {"text to boolean", StringRef(kLowerTrue) + Op(Code::ToBoolean), "true"},
      {"capitals to boolean", StringRef(kUpperTrue) + Op(Code::ToBoolean), "no value"},
  });
}

// The scope of the first operator ends the expression: 1 + 2 = 3, and the 9 behind it isn't read.
// A scope opened further in doesn't: 1 + 2 = 3 is doubled to 6. Get has no meaning in a condition
// and ends it with what is on the stack. An empty stack and a leftover operand are different
// errors.
TEST_F(ExpressionTest, WhereAnExpressionEnds) {
  Expect({
      {"with the scope of its first op", Scope(Number(1), Number(2) + Op(Code::Add)) + Number(9), "3"},
      {"not with an inner scope", Number(1) + Scope(Number(2), Op(Code::Add)) + Op(Code::Dup) + Op(Code::Add), "6"},
      {"at an operator that conditions lack", Number(1) + Op(Code::Get, efi::IfrStorageAccess{}) + Op(Code::Add), "1"},
      {"at once", {}, Fails(Status::AccessDenied)},
      {"with too few operands", Number(1) + Op(Code::Add), Fails(Status::AccessDenied)},
      {"with too many", Number(1) + Number(2), Fails(Status::InvalidParameter)},
  });
}

TEST_F(ExpressionTest, TheChecksOfAStringSeeItsText) {
  const Ops check = InconsistentIf(Op(Code::This));
  // At offset 8 the variable holds "AB". Offset 40 is past the bytes that the driver was given,
  // and the check sees an empty text there.
  for (const auto& [offset, text] : {std::pair(8, "\"AB\""), std::pair(40, "\"\"")}) {
    Install(String({kOwn, uint16_t(offset)}, 8, check));
    // Install puts kOwn behind the other questions of the first form, so it is the last control of
    // that page.
    const ControlRecord& record = *Page(1).controls.back();
    EXPECT_EQ(Describe(EvaluateIfrExpression(record, record.conditions[0]), handle), text);
  }
}

TEST_F(ExpressionTest, AComputedDefaultHasTheWidthOfItsQuestion) {
  const auto defaultOf = [&](const Ops& question) { return EvaluateDefaultValueExpression(Install(question)); };
  // 0x1234 + 1 = 0x1235 becomes two bytes, the low one first.
  EXPECT_EQ(defaultOf(Numeric<uint16_t>({kOwn}, ComputedDefault(QuestionRef(kWord) + Number(1) + Op(Code::Add)))),
            (Bytes{0x35, 0x12}));
  // The question holds two characters, so "WORLD" is cut to "WO", which takes four bytes.
  EXPECT_EQ(defaultOf(String({kOwn}, 2, ComputedDefault(StringRef(kWorld)))), (Bytes{'W', 0, 'O', 0}));
  // A failed default gives no bytes and a missing one gives no result, so a caller can tell them
  // apart.
  EXPECT_EQ(defaultOf(Numeric({kOwn}, ComputedDefault(Binary(1, 0, Code::Divide)))), Bytes{}) << "a failed one";
  EXPECT_EQ(defaultOf(Numeric({kOwn})), std::nullopt) << "none";
}

TEST_F(ExpressionTest, ReadExpressions) {
  const auto get = [](uint16_t offset, efi::IfrType type) {
    return Op(Code::Get, efi::IfrStorageAccess{kStore, offset, type});
  };
  // Pairs of a key and its value: 4 gives 40, 5 gives 50 and 6 gives 60.
  const Ops map = Scope(Op(Code::Map), Number(4) + Number(40) + Number(5) + Number(50) + Number(6) + Number(60));
  // The byte at offset 0 is 5, so the map gives 50 and the sum is 51. The key 7 has no pair, and
  // the result is then 6, the last key. Errors are milder than in conditions: a zero divisor gives
  // no value, and an And of two numbers is passed over, which leaves the 8. An undefined value
  // ends the expression at once, so the 2 behind it has no effect.
  const Case kCases[] = {
      {"get", get(2, efi::IfrType::U16), "4660"},
      {"get from an unknown store", Op(Code::Get, efi::IfrStorageAccess{9}), "no value"},
      {"map", Scope(get(0, efi::IfrType::U8), map + Number(1) + Op(Code::Add)), "51"},
      {"map without a match", Scope(Number(7), map), "6"},
      {"comparisons are booleans", Scope(Binary(1, 1, Code::Equal) + Binary(2, 2, Code::Equal), Op(Code::And)), "true"},
      {"conditional", Scope(True(), Binary(1, 2, Code::Conditional)), "2"},
      {"this", Op(Code::This), "42"},
      {"a zero divisor", Scope(Binary(1, 0, Code::Divide)), "no value"},
      {"a failed operator is passed over", Scope(Number(8), Binary(1, 1, Code::And)), "8"},
      {"undefined ends it", Scope(Number(1), Op(Code::Undefined) + Number(2)), "no value"},
  };
  for (const Case& test : kCases) {
    const ControlRecord& own = Install(Numeric({kOwn, 6}, Op(Code::Read) + test.expression));
    // The first step from the question's own operator leads to Read, and the second to the start
    // of the expression.
    EXPECT_EQ(Describe(EvaluateMapCondition(own.op.Next().Next(), own), handle), test.expected) << test.name;
  }
}

TEST_F(ExpressionTest, AMappedQuestionIsReadAndWrittenWhenItsStateIsAsked) {
  const efi::IfrStorageAccess source{kStore, 5, efi::IfrType::U8};
  const efi::IfrStorageAccess target{kStore, 20, efi::IfrType::U8};
  // kOwn has store 0, so its value is kept apart from the variable of the form. Reading takes the
  // 9 at offset 5 and doubles it to 18. Writing adds 1 to that and stores 19 at offset 20.
  const ControlRecord& own =
      Install(Numeric({.id = kOwn, .store = 0},
                      Op(Code::Read) + Scope(Op(Code::Get, source), Number(2) + Op(Code::Multiply)) + Op(Code::Write) +
                          Scope(Op(Code::This), Number(1) + Op(Code::Add) + Op(Code::Set, target))));

  // Asking for the state is all that the test does. Both the reading and the writing have to
  // happen within this call.
  GetControlConditionState(own);

  EXPECT_EQ(*engine::GetVariableAs<uint8_t>(own.variable, own.varOffset), 18);
  // The target lies in the variable that kByte uses. Reading two bytes also shows that the one
  // behind the target is still 0, so a single byte was written.
  EXPECT_EQ(*engine::GetVariableAs<uint16_t>(Control(kByte).variable, 20), 19);
}

}  // namespace
}  // namespace forms
