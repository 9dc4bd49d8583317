/*
 * Configuration strings are handled as name=value fields joined by '&'. ExtractConfig and
 * RouteConfig look for the driver whose device path the string names and pass the call on if it
 * offers config access; otherwise they read or write the variable given by GUID and NAME. Convert
 * turns a block into text and ConfigToBlock does the reverse, both for variables and for callers
 * of the protocol. Extract, route and block-to-text requests are also recorded for tests.
 */
#include <algorithm>

#include "tests/firmware/hii.h"
#include "uefi/device_path.h"
#include "uefi/protocol.h"
#include "uefi/text.h"
#include "uefi/variable.h"

namespace fake {
namespace {

struct Field {
  std::string name;
  std::string value;
};

// "OFFSET=4&WIDTH=2" gives {OFFSET, 4} and {WIDTH, 2}. A field without '=' gets an empty value.
std::vector<Field> FieldsOf(std::u16string_view text) {
  std::vector<Field> fields;
  while (!text.empty()) {
    const std::string field = Narrow(text.substr(0, text.find(u'&')));
    // The last field has no '&' behind it, hence the min. The step counts on Narrow giving one
    // char for each char16_t.
    text.remove_prefix(std::min(text.size(), field.size() + 1));
    const size_t equals = std::min(field.find('='), field.size());
    fields.push_back({field.substr(0, equals), field.substr(std::min(equals + 1, field.size()))});
  }
  return fields;
}

// The first field of that name wins, and a missing one looks the same as an empty one.
std::string ValueOf(const std::vector<Field>& fields, std::string_view name) {
  const auto found = std::find_if(fields.begin(), fields.end(), [&](const Field& field) { return field.name == name; });
  return found == fields.end() ? "" : found->value;
}

size_t NumberOf(const std::string& hex) { return std::strtoull(hex.c_str(), nullptr, 16); }

Bytes BytesOfHex(std::string hex) {
  // An odd count of digits lacks a leading zero: "123" becomes 01 23.
  if (hex.size() % 2) hex.insert(0, "0");
  Bytes bytes;
  for (size_t i = 0; i < hex.size(); i += 2) bytes.push_back(NumberOf(hex.substr(i, 2)));
  return bytes;
}

// Drivers are matched by comparing whole device paths, so two handles never need to be the same.
Result<efi::Handle> FindDriver(const std::vector<Field>& fields) {
  const auto path = DevicePath::Parse(BytesOfHex(ValueOf(fields, "PATH")));
  for (efi::Handle driver : HiiDatabase::current->Drivers()) {
    const auto own = DevicePath::Of(driver);
    if (own && path && *own == *path) return driver;
  }
  return Status::NotFound;
}

ListedVariable VariableOf(const std::vector<Field>& fields) {
  ListedVariable variable{};
  CopyBytes(MutableBytesOf(variable.vendor), BytesOfHex(ValueOf(fields, "GUID")));
  const Bytes name = BytesOfHex(ValueOf(fields, "NAME"));
  // Each character of the name is four hex digits, high byte first: "00530065" reads as "Se".
  for (ByteReader in(name); const auto character = in.BigEndianU16();) variable.name += *character;
  return variable;
}

const char16_t* EndOf(const char16_t* text) { return text + std::u16string_view(text).size(); }

}  // namespace

ConfigRouting::ConfigRouting() {
  protocol_.ExtractConfig = Service<&ConfigRouting::ExtractConfig>::Member;
  protocol_.RouteConfig = Service<&ConfigRouting::RouteConfig>::Member;
  protocol_.BlockToConfig = Service<&ConfigRouting::BlockToConfig>::Member;
  protocol_.ConfigToBlock = Service<&ConfigRouting::ConfigToBlock>::Member;
  (void)InstallProtocol(protocol_);
}

Status ConfigRouting::ExtractConfig(const char16_t* request, const char16_t** progress, char16_t** results) {
  // Progress starts at the beginning of the string, which is what the caller sees if no driver is
  // found.
  extracted.emplace_back(request);
  *progress = request;
  const auto fields = FieldsOf(request);
  // An unknown path ends the call here; the variable is used only for a known driver without
  // config access.
  if (auto* access = ProtocolOn<efi::HiiConfigAccess>(TRY(FindDriver(fields)))) {
    return access->ExtractConfig(access, request, progress, results);
  }
  const Buffer block = TRY(ReadVariable(VariableOf(fields).id()));
  return Convert(request, block.data(), block.size(), results, progress);
}

Status ConfigRouting::RouteConfig(const char16_t* configuration, const char16_t** progress) {
  routed.emplace_back(configuration);
  *progress = configuration;
  const auto fields = FieldsOf(configuration);
  if (auto* access = ProtocolOn<efi::HiiConfigAccess>(TRY(FindDriver(fields)))) {
    return access->RouteConfig(access, configuration, progress);
  }
  const ListedVariable variable = VariableOf(fields);
  uint32_t attributes = 0;
  // The present contents are read first, so bytes that the string does not name keep their values,
  // and the attributes are written back unchanged.
  Buffer block = TRY(ReadVariable(variable.id(), &attributes));
  size_t size = block.size();
  TRY(ConfigToBlock(configuration, block.data(), &size, progress));
  return WriteVariable(variable.id(), attributes, block);
}

Status ConfigRouting::BlockToConfig(const char16_t* request, const uint8_t* block, size_t blockSize,
                                    char16_t** configuration, const char16_t** progress) {
  converted.emplace_back(request);
  return Convert(request, block, blockSize, configuration, progress);
}

// Copies the request and adds a VALUE after each WIDTH, so OFFSET has to come before its WIDTH.
// For the block 00 11 22 33, "OFFSET=2&WIDTH=2" gets "&VALUE=3322".
Status ConfigRouting::Convert(const char16_t* request, const uint8_t* block, size_t blockSize, char16_t** configuration,
                              const char16_t** progress) {
  constexpr char kDigits[] = "0123456789abcdef";
  *progress = request;
  std::string answer;
  size_t offset = 0;
  for (const auto& [name, value] : FieldsOf(request)) {
    answer += (answer.empty() ? "" : "&") + name + "=" + value;
    if (name == "OFFSET") offset = NumberOf(value);
    if (name != "WIDTH") continue;
    const auto bytes = Slice(ByteSpan(block, blockSize), offset, NumberOf(value));
    // Progress still points at the start here, and no configuration is handed out.
    if (!bytes) return Status::DeviceError;
    answer += "&VALUE=";
    // The block is little-endian and the text puts the highest byte first, so the bytes are taken
    // from the back.
    std::for_each(bytes->rbegin(), bytes->rend(), [&](uint8_t byte) {
      answer += {kDigits[byte >> 4], kDigits[byte & 15]};
    });
  }
  *progress = EndOf(request);
  *configuration = CopyTextToPool(Widen(answer)).release();
  return Status::Success;
}

Status ConfigRouting::ConfigToBlock(const char16_t* configuration, uint8_t* block, size_t* blockSize,
                                    const char16_t** progress) {
  *progress = configuration;
  size_t offset = 0, width = 0, end = 0;
  for (const auto& [name, value] : FieldsOf(configuration)) {
    if (name == "OFFSET") offset = NumberOf(value);
    if (name == "WIDTH") width = NumberOf(value);
    if (name != "VALUE") continue;
    Bytes bytes = BytesOfHex(value);
    std::reverse(bytes.begin(), bytes.end());
    // After the reversal the high bytes are at the end, so resize pads or cuts the number at its
    // top: value 1 with width 2 becomes 01 00.
    bytes.resize(width);
    // The end grows even for a field that does not fit, so that the caller learns the full size
    // needed.
    end = std::max(end, offset + width);
    if (end <= *blockSize) CopyBytes({block + offset, width}, bytes);
  }
  // On failure the size becomes the one needed, on success the index of the highest byte written:
  // offset 4 with width 2 needs 6 bytes and gives 5.
  if (end > *blockSize) {
    *blockSize = end;
    return Status::BufferTooSmall;
  }
  *blockSize = end - 1;
  *progress = EndOf(configuration);
  return Status::Success;
}

}  // namespace fake
