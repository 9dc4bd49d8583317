#include "forms/expression/string_operators.h"

#include <algorithm>
#include <charconv>

#include "engine/base/format.h"
#include "uefi/protocols/unicode_collation.h"
#include "uefi/text.h"

namespace forms {
namespace {

using Opcode = efi::IfrOpcode;
using Value = ExpressionValue;

enum class NumberFormat : uint8_t { Unsigned, Signed, LowerCaseHex, UpperCaseHex };
enum class FindFormat : uint8_t { CaseSensitive, CaseInsensitive };
enum class SpanFlags : uint8_t { FirstInside, FirstOutside };

std::u16string UpperCased(std::u16string text) {
  for (char16_t& character : text) character = ToUpperAscii(character);
  return text;
}

Result<uint64_t> PositionOf(const Value& value) {
  if (!value.isInteger()) return Status::Unsupported;
  return value.number;
}

// Hexadecimal behind the first "0x", otherwise decimal; 0 when there are no digits.
Result<Value> ParseNumber(std::u16string_view text) {
  constexpr std::string_view kHexPrefix = "0X";
  const std::string digits = Narrow(UpperCased(std::u16string(text)));
  const size_t prefix = digits.find(kHexPrefix);
  const bool hex = prefix != std::string::npos;
  const size_t start = hex ? prefix + kHexPrefix.size() : std::min(digits.find_first_not_of(' '), digits.size());

  uint64_t number = 0;
  const auto outcome = std::from_chars(digits.data() + start, digits.data() + digits.size(), number, hex ? 16 : 10);
  if (outcome.ec == std::errc::result_out_of_range) return Status::BufferTooSmall;
  return Value::Number(number);
}

class StringOperators {
 public:
  StringOperators(IfrOp op, OperandStack& stack, efi::HiiHandle handle) : op_(op), stack_(stack), handle_(handle) {}

  Result<Value> ChangeCase() {
    std::u16string text = TRY(Text(TRY(stack_.Pop())));
    efi::UnicodeCollation* collation = LocateUnicodeCollation();
    if (!collation) return Status::NotFound;
    (op_.Is(Opcode::ToLower) ? collation->StrLwr : collation->StrUpr)(collation, text.data());
    return Value::String(std::move(text));
  }

  Result<Value> Match() {
    const auto [patternValue, textValue] = TRY(stack_.Pop<2>());
    const std::u16string pattern = TRY(Text(patternValue));
    const std::u16string text = TRY(Text(textValue));
    efi::UnicodeCollation* collation = LocateUnicodeCollation();
    if (!collation) return Status::NotFound;
    return Value::Boolean(collation->MetaiMatch(collation, text.c_str(), pattern.c_str()));
  }

  Result<Value> ToUint() {
    const Value value = TRY(stack_.Pop());
    if (!value.hasValue()) return Status::Unsupported;
    return value.isString() ? ParseNumber(TRY(Text(value))) : Value::Number(value.number);
  }

  Result<Value> ToString() {
    const Value value = TRY(stack_.Pop());
    if (value.isString()) return value;
    if (value.isBoolean()) return Value::String(value.number ? u"True" : u"False");
    if (!value.isInteger()) return Status::Unsupported;
    switch (op_.As<NumberFormat>()) {
      case NumberFormat::Unsigned:
      case NumberFormat::Signed:
        return Value::String(engine::FormatWideString(u"%ld", value.number));
      case NumberFormat::LowerCaseHex:
        return Value::String(engine::FormatWideString(u"%lx", value.number));
      case NumberFormat::UpperCaseHex:
        return Value::String(engine::FormatWideString(u"%lX", value.number));
    }
    return Status::Unsupported;
  }

  Result<Value> ToBoolean() {
    const Value value = TRY(stack_.Pop());
    if (value.isNumeric()) return Value::Boolean(value.number != 0);
    if (!value.isString()) return value;
    const Result<std::u16string> text = Text(value);
    if (!text) return Status::InvalidParameter;
    return *text == u"true" || *text == u"false" ? Value::Boolean(*text == u"true") : Value();
  }

  Result<Value> Length() {
    const Result<std::u16string> text = Text(TRY(stack_.Pop()));
    if (!text) return Status::InvalidParameter;
    return Value::Number(text->size());
  }

  Result<Value> Mid() {
    const auto [textValue, startValue, lengthValue] = TRY(stack_.Pop<3>());
    const uint64_t length = TRY(PositionOf(lengthValue));
    const uint64_t start = TRY(PositionOf(startValue));
    const std::u16string text = TRY(Text(textValue));
    return Value::String(start < text.size() ? text.substr(start, length) : u"");
  }

  Result<Value> Find() {
    const auto format = op_.As<FindFormat>();
    if (format > FindFormat::CaseInsensitive) return Status::Unsupported;
    auto [text, pattern, start] = TRY(PopSearch());
    if (format == FindFormat::CaseInsensitive) {
      text = UpperCased(std::move(text));
      pattern = UpperCased(std::move(pattern));
    }
    static_assert(std::u16string::npos == UINT64_MAX);
    return Value::Number(start < text.size() ? text.find(pattern, start) : std::u16string::npos);
  }

  Result<Value> Token() {
    const auto [text, delimiter, index] = TRY(PopSearch());
    if (delimiter.empty()) return Value::String(u"");
    size_t start = 0;
    for (uint64_t skipped = 0; skipped < index; ++skipped) {
      const size_t found = text.find(delimiter, start);
      if (found == std::u16string::npos) return Value::String(u"");
      start = found + delimiter.size();
    }
    return Value::String(text.substr(start, text.find(delimiter, start) - start));
  }

  Result<Value> Span() {
    auto [text, ranges, position] = TRY(PopSearch());
    if (position >= text.size()) return Status::Unsupported;
    const bool wanted = op_.As<SpanFlags>() != SpanFlags::FirstOutside;
    while (position < text.size() && IsInRanges(text[position], ranges) != wanted) ++position;
    return Value::Number(position);
  }

  Result<Value> Catenate() {
    const auto [leftValue, rightValue] = TRY(stack_.Pop<2>());
    const std::u16string left = TRY(Text(leftValue));
    const std::u16string right = TRY(Text(rightValue));
    if (left.size() + right.size() > kMaxLength) return Status::OutOfResources;
    return Value::String(left + right);
  }

 private:
  // DUP and CATENATE double a string with four bytes of IFR.
  static constexpr size_t kMaxLength = 0x10000;

  struct Search {
    std::u16string text;
    std::u16string sought;
    uint64_t position;
  };

  static bool IsInRanges(char16_t character, std::u16string_view pairs) {
    for (; pairs.size() >= 2; pairs.remove_prefix(2)) {
      if (character >= pairs[0] && character <= pairs[1]) return true;
    }
    return false;
  }

  Result<Search> PopSearch() {
    const auto [text, sought, position] = TRY(stack_.Pop<3>());
    Search search;
    search.position = TRY(PositionOf(position));
    search.sought = TRY(Text(sought));
    search.text = TRY(Text(text));
    return search;
  }

  Result<std::u16string> Text(const Value& value) const { return TextOf(value, handle_); }

  IfrOp op_;
  OperandStack& stack_;
  efi::HiiHandle handle_;
};

constexpr struct {
  Opcode opcode;
  Result<Value> (StringOperators::*apply)();
} kOperators[] = {
    {Opcode::ToLower, &StringOperators::ChangeCase}, {Opcode::ToUpper, &StringOperators::ChangeCase},
    {Opcode::Match, &StringOperators::Match},        {Opcode::ToUint, &StringOperators::ToUint},
    {Opcode::ToString, &StringOperators::ToString},  {Opcode::ToBoolean, &StringOperators::ToBoolean},
    {Opcode::Length, &StringOperators::Length},      {Opcode::Mid, &StringOperators::Mid},
    {Opcode::Find, &StringOperators::Find},          {Opcode::Token, &StringOperators::Token},
    {Opcode::Span, &StringOperators::Span},          {Opcode::Catenate, &StringOperators::Catenate},
};

}  // namespace

std::optional<Result<ExpressionValue>> ApplyStringOperator(IfrOp op, OperandStack& stack, efi::HiiHandle handle) {
  for (const auto& row : kOperators) {
    if (op.Is(row.opcode)) return (StringOperators(op, stack, handle).*row.apply)();
  }
  return std::nullopt;
}

}  // namespace forms
