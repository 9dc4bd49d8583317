#include "uefi/platform/firmware_identity.h"

#include "uefi/byte_reader.h"
#include "uefi/firmware_volume.h"
#include "uefi/platform/identity.h"

Result<FirmwareIdentity> ParseFirmwareIdentity(ByteSpan text) {
  ByteReader in(text);
  FirmwareIdentity identity;
  for (std::string* line : {&identity.model, &identity.version, &identity.date}) {
    for (uint8_t character; (character = TRY(in.U8())) != '\n';) line->push_back(static_cast<char>(character));
  }
  return identity;
}

FirmwareIdentity RunningFirmware() {
  const Buffer file = ReadFirmwareVolumeRawSection(kFirmwareIdentityFile).ValueOr({});
  return ParseFirmwareIdentity(file).ValueOr(
      {std::string(kBoardModel), std::string(kFirmwareVersion), std::string(kFirmwareDate)});
}
