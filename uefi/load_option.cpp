#include "uefi/load_option.h"

#include "uefi/byte_writer.h"
#include "uefi/protocol.h"
#include "uefi/protocols/block_io.h"
#include "uefi/text.h"

namespace {

constexpr std::u16string_view kHexDigits = u"0123456789ABCDEF";
constexpr size_t kNumberDigits = 4;

}  // namespace

Result<LoadOption> ParseLoadOption(ByteSpan bytes) {
  ByteReader in(bytes);
  LoadOption option;
  option.attributes = TRY(in.U32());
  const uint16_t pathListSize = TRY(in.U16());
  option.description = TRY(in.WideString());
  const ByteSpan pathList = TRY(in.Bytes(pathListSize));
  option.path = TRY(DevicePath::Parse(pathList));
  option.furtherPaths = ToBytes(pathList.subspan(option.path.bytes().size()));
  option.data = ToBytes(in.Rest());
  return option;
}

Result<LoadOption> ReadLoadOption(const VariableId& id) {
  const Buffer stored = TRY(ReadVariable(id));
  return ParseLoadOption(stored);
}

Bytes SerializeLoadOption(const LoadOption& option) {
  return ByteWriter()
      .U32(option.attributes)
      .U16(static_cast<uint16_t>(option.path.bytes().size() + option.furtherPaths.size()))
      .WideString(option.description)
      .Append(option.path.bytes())
      .Append(option.furtherPaths)
      .Append(option.data)
      .Take();
}

ListedVariable OptionVariable(std::u16string_view prefix, uint16_t number) {
  std::u16string name(prefix);
  for (size_t digit = kNumberDigits; digit-- > 0;) name += kHexDigits[(number >> (4 * digit)) % kHexDigits.size()];
  return {std::move(name), efi::kGlobalVariableGuid};
}

std::optional<uint16_t> OptionNumber(const ListedVariable& variable, std::u16string_view prefix) {
  const std::u16string_view name = variable.name;
  if (variable.vendor != efi::kGlobalVariableGuid || name.size() != prefix.size() + kNumberDigits) return std::nullopt;
  if (!EqualsIgnoringCase(name.substr(0, prefix.size()), prefix)) return std::nullopt;

  uint16_t number = 0;
  for (const char16_t character : name.substr(prefix.size())) {
    const size_t digit = kHexDigits.find(ToUpperAscii(character));
    if (digit == kHexDigits.npos) return std::nullopt;
    number = static_cast<uint16_t>(number << 4 | digit);
  }
  return number;
}

Result<DevicePath> ExpandHardDriveDevicePath(const DevicePath& path) {
  const auto wanted = path.First(1).Find<efi::HardDriveNode>();
  if (!wanted) return path;
  for (const efi::Handle handle : HandlesWith(efi::BlockIo::kGuid)) {
    Result<DevicePath> device = DevicePath::Of(handle);
    if (!device || device->empty() || !ProtocolOn<efi::BlockIo>(handle)->media->logicalPartition) continue;
    const auto partition = device->Nodes().back().As<efi::HardDriveNode>();
    if (partition && partition->partitionNumber == wanted->partitionNumber &&
        partition->signatureType == wanted->signatureType && partition->signature == wanted->signature) {
      return device->Append(path.After(1));
    }
  }
  return Status::NotFound;
}
