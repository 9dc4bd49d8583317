#include "engine/variables/config_strings.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/base/hex_text.h"
#include "engine/variables/driver_call.h"
#include "forms/tables/form_tables.h"
#include "uefi/device_path.h"
#include "uefi/protocol.h"

namespace engine {
namespace {

// Network adapters keep their own settings under this name, and must not have them written back by a browser.
constexpr std::u16string_view kAdapterSettingsName = u"UndiNVData";
constexpr Guid kAdapterSettingsVendor = "A31ABB16-C627-475B-988E-7EE0776740F3"_guid;

// A name/value variable that is wider than a number holds a string.
constexpr size_t kMaxNumberWidth = sizeof(uint64_t);

bool IsNameValue(const forms::VariableRecord& variable) { return variable.kind == forms::VariableKind::NameValue; }

// What follows the last of the keys, each of which must stand behind the one before.
Result<std::u16string_view> TextAfter(std::u16string_view text, std::initializer_list<std::u16string_view> keys) {
  for (const std::u16string_view key : keys) {
    const size_t position = text.find(key);
    if (position == text.npos) return Status::NotFound;
    text.remove_prefix(position + key.size());
  }
  return text;
}

// Takes "KEY=digits" and the '&' behind it off the front of the text.
Result<Bytes> TakeElement(std::u16string_view& text, std::u16string_view key) {
  if (!text.starts_with(key)) return Status::InvalidParameter;
  text.remove_prefix(key.size());
  const size_t digitCount = CountHexDigits(text);
  Bytes number = HexTextToNumberBytes(text);
  text.remove_prefix(digitCount);
  if (digitCount == 0 || !(text.empty() || text.starts_with(u'&'))) return Status::InvalidParameter;
  if (!text.empty()) text.remove_prefix(1);

  while (!number.empty() && number.back() == 0) number.pop_back();
  return number;
}

Result<uint64_t> TakeNumber(std::u16string_view& text, std::u16string_view key) {
  const Bytes bytes = TRY(TakeElement(text, key));
  uint64_t number = 0;
  if (CopyBytes(MutableBytesOf(number), bytes) < bytes.size()) return Status::InvalidParameter;
  return number;
}

// The digits of a value; more of them than the question has room for would be cut.
Result<std::u16string_view> DigitsWithin(std::u16string_view text, size_t width) {
  const std::u16string_view digits = text.substr(0, CountHexDigits(text));
  if (digits.size() > width * kDigitsPerByte) return Status::BufferTooSmall;
  return digits;
}

// The block must be the one asked for: bytes of another place, or more of them, would be taken for the question's.
Status ValueOfBlock(std::u16string_view body, size_t offset, size_t width, MutableByteSpan value) {
  const std::u16string_view text = TRY(TextAfter(body, {u"&OFFSET=", u"&WIDTH=", u"&VALUE="}));
  std::u16string_view block = body.substr(body.find(u"&OFFSET=") + 1);
  const Result<uint64_t> answeredOffset = TakeNumber(block, u"OFFSET=");
  const Result<uint64_t> answeredWidth = TakeNumber(block, u"WIDTH=");
  if (!answeredOffset || !answeredWidth || *answeredOffset != offset || *answeredWidth != width) {
    return Status::BufferTooSmall;
  }
  HexDigitsToNumberBytes(TRY(DigitsWithin(text, width)), value);
  return Status::Success;
}

// A name has no block to compare, but its value must still fit the question.
Status ValueOfName(std::u16string_view body, const forms::VariableRecord& variable, size_t width,
                   MutableByteSpan value) {
  const std::u16string_view digits = TRY(DigitsWithin(TRY(TextAfter(body, {u'&' + variable.name + u'='})), width));
  if (width <= kMaxNumberWidth) {
    HexDigitsToNumberBytes(digits, value);
  } else {
    CopyBytes(value, ElementBytes(HexTextToWideChars(digits)));
  }
  return Status::Success;
}

// Into `value`, which is `width` zeroed bytes.
Status ValueOfAnswer(std::u16string_view answer, const forms::VariableRecord& variable, size_t offset, size_t width,
                     MutableByteSpan value) {
  if (!answer.starts_with(u"GUID=")) return Status::NotFound;
  const std::u16string_view body = TRY(TextAfter(answer, {u"&NAME=", u"&PATH="}));
  return IsNameValue(variable) ? ValueOfName(body, variable, width, value) : ValueOfBlock(body, offset, width, value);
}

template <typename Protocol>
Result<PoolPtr<char16_t>> ExtractConfig(Protocol* protocol, const std::u16string& request) {
  if (!protocol) return Status::NotFound;
  const char16_t* progress = nullptr;
  char16_t* results = nullptr;
  // After a failure the results are undefined: some drivers leave memory there that they have already freed.
  TRY(protocol->ExtractConfig(protocol, request.c_str(), &progress, &results));
  if (!results) return Status::NotFound;
  return PoolPtr<char16_t>(results);
}

// Routing knows only buffers, so a name/value variable is asked of its driver.
Result<PoolPtr<char16_t>> AskForValue(const forms::VariableRecord& variable, size_t offset, size_t width) {
  std::u16string request = TRY(BuildConfigHeaderForVariable(variable));
  if (IsNameValue(variable))
    return ExtractConfig(TRY(FindConfigAccess(variable.owner)), request + u'&' + variable.name);
  AppendOffsetWidth(request, offset, width);
  return ExtractConfig(Locate<efi::HiiConfigRouting>(), request);
}

}  // namespace

Result<DevicePath> ConfigPathOfVariable(const forms::VariableRecord& variable) {
  return DevicePath::Of(TRY(FindPackageListDriver(variable.owner)));
}

std::u16string BuildConfigHeader(const forms::VariableRecord& variable, const DevicePath& path) {
  return u"GUID=" + BytesToLowerHexText(BytesOf(variable.guid)) + u"&NAME=" + WideNameToHexText(variable.name) +
         u"&PATH=" + BytesToLowerHexText(path.bytes());
}

Result<std::u16string> BuildConfigHeaderForVariable(const forms::VariableRecord& variable) {
  return BuildConfigHeader(variable, TRY(ConfigPathOfVariable(variable)));
}

void AppendOffsetWidth(std::u16string& request, size_t offset, size_t width) {
  request += FormatWideString(u"&OFFSET=%x&WIDTH=%x", offset, width);
}

Result<Buffer> ReadVariableByConfigRouting(VariableIndex index, size_t offset, size_t width) {
  const forms::VariableRecord* variable = forms::GetVariableRecord(index);
  if (!variable || width == 0) return Status::InvalidParameter;

  const auto call = EnterDriverCall({variable->owner, index});
  const PoolPtr<char16_t> answer = TRY(AskForValue(*variable, offset, width));
  Buffer value = TRY(Buffer::Allocate(width));
  TRY(ValueOfAnswer(answer.get(), *variable, offset, width, value.span()));
  return value;
}

Status WriteVariableByConfigRouting(VariableIndex index, ByteSpan value) {
  const forms::VariableRecord* variable = forms::GetVariableRecord(index);
  if (!variable) return Status::InvalidParameter;
  if (variable->name == kAdapterSettingsName && variable->guid == kAdapterSettingsVendor) return Status::Success;

  // A question that lies outside its varstore makes the working value longer than the driver has room for.
  if (variable->size != 0 && value.size() > variable->size) value = value.first(variable->size);

  std::u16string configuration = TRY(BuildConfigHeaderForVariable(*variable));
  if (IsNameValue(*variable)) {
    configuration += u'&' + variable->name + u'=' + EncodeValueAsHexText(value) + u'&';
  } else {
    AppendOffsetWidth(configuration, 0, value.size());
    configuration += u"&VALUE=" + NumberBytesToHexText(value);
  }
  const auto call = EnterDriverCall({variable->owner, index});
  return RouteConfiguration(configuration);
}

Status RouteConfiguration(const std::u16string& configuration) {
  auto* routing = Locate<efi::HiiConfigRouting>();
  if (!routing) return Status::NotFound;
  const char16_t* progress = nullptr;
  return routing->RouteConfig(routing, configuration.c_str(), &progress);
}

Status ApplyConfigBlocks(std::u16string_view text, MutableByteSpan storage) {
  // Some drivers leave the header in front.
  text.remove_prefix(std::min(text.find(u"OFFSET="), text.size()));
  do {
    const uint64_t offset = TRY(TakeNumber(text, u"OFFSET="));
    const uint64_t width = TRY(TakeNumber(text, u"WIDTH="));
    const Bytes value = TRY(TakeElement(text, u"VALUE="));
    const MutableByteSpan block = TRY(Slice(storage, offset, width));
    if (value.size() > block.size()) return Status::InvalidParameter;
    std::fill(block.begin(), block.end(), 0);
    CopyBytes(block, value);
  } while (text.starts_with(u"OFFSET="));
  return Status::Success;
}

}  // namespace engine
