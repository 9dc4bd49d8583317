#include "board/flash/flash_service.h"

#include "board/flash/flash_chip.h"
#include "board/flash/sealed_image.h"
#include "uefi/firmware_volume.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/platform/flash_service.h"
#include "uefi/protocol.h"

namespace board {
namespace {

// Always that of the firmware that is running, also for a driver that came out of an update.
constexpr Guid kUpdateKeyFile = "8C52F0A7-19D3-4E6B-A4C8-2F71B3E05D96"_guid;

constexpr size_t kMajorVersionDigits = 2;
constexpr size_t kBlocksPerReport = 8;

struct FlashServiceState {
  efi::FlashService protocol{};
  efi::FlashInformation information{};
  uint32_t options = 0;
  uint32_t remainingBlocks = 0;
  FirmwareIdentity described;
  std::string majorVersion;
  Installation installation;
};

FlashServiceState& State() { return ModuleState<FlashServiceState>(); }

void Describe(FirmwareIdentity identity) {
  FlashServiceState& state = State();
  state.described = std::move(identity);
  state.majorVersion = state.described.version.substr(0, kMajorVersionDigits);
  state.information.model = state.described.model.c_str();
  state.information.majorVersion = state.majorVersion.c_str();
  state.information.minorVersion = state.described.version.c_str() + state.majorVersion.size();
  state.information.date = state.described.date.c_str();
}

Status Fail(Status status, const char* reason) {
  Log("flash service: {} ({})", reason, status);
  State().information.error = reason;
  return status;
}

struct Job {
  FlashChip chip;
  ByteSpan code;
};

Result<Job> Accept(const void* buffer, size_t megabytes) {
  if (!buffer || State().options != efi::kStandardFlashOptions) {
    return Fail(Status::InvalidParameter, "The request is not supported.");
  }
  const Buffer key = ReadFirmwareVolumeRawSection(kUpdateKeyFile).ValueOr({});
  const auto image = AuthenticateImage(ByteSpanAt(buffer, megabytes * efi::kMegabyte), key);
  if (!image) return Fail(image.status(), "The image has no valid signature.");
  if (image->identity.model != RunningFirmware().model) {
    return Fail(Status::IncompatibleVersion, "The image is for another board.");
  }
  const auto chip = FlashChip::Probe();
  if (!chip) return Fail(chip.status(), "The flash chip does not answer.");
  if (image->code.size() != chip->Size()) return Fail(Status::BadBufferSize, "The image does not fit the flash chip.");

  Describe(image->identity);
  State().remainingBlocks = static_cast<uint32_t>(chip->BlockCount());
  return Job{*chip, image->code};
}

Status EFIAPI Check(const void* buffer, efi::FlashService::Progress, size_t megabytes, efi::FlashService*) {
  return Accept(buffer, megabytes).status();
}

// It does not rely on an earlier check, since the buffer may have changed.
Status EFIAPI Flash(const void* buffer, efi::FlashService::Progress progress, size_t megabytes) {
  const Job job = TRY(Accept(buffer, megabytes));
  const size_t blockSize = job.chip.BlockSize();
  for (size_t block = 0; block < job.chip.BlockCount(); ++block) {
    const Status status = job.chip.RewriteBlock(block, job.code.subspan(block * blockSize, blockSize));
    if (status == Status::CrcError) return Fail(status, "The flash chip did not keep what was written.");
    if (Failed(status)) return Fail(status, "The flash chip could not be written.");
    if (--State().remainingBlocks % kBlocksPerReport == 0 && progress) progress();
  }
  Log("flash written: version {}", State().described.version);
  return Status::Success;
}

}  // namespace

Status InstallFlashService() {
  FlashServiceState& state = State();
  state.information.options = &state.options;
  state.information.remaining = &state.remainingBlocks;
  state.information.error = "";
  Describe(RunningFirmware());
  state.protocol = {nullptr, &state.information, Flash, Check};
  state.installation = TRY(Installation::Make(state.protocol));
  return Status::Success;
}

}  // namespace board
