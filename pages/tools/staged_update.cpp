#include "pages/tools/staged_update.h"

#include "pages/tools/firmware_image.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/protocols/section_extraction.h"
#include "uefi/scope.h"

namespace pages {
namespace {

using efi::FlashService;

// The service's callback has no argument to carry this.
struct FlashProgress {
  std::function<void()> report;
};

void EFIAPI OnFlashProgress() {
  if (const auto& report = ModuleState<FlashProgress>().report) report();
}

Result<Buffer> ExtractGuidedSection(const Guid& format, ByteSpan section, size_t limit) {
  auto* extraction = Locate<efi::GuidedSectionExtraction>(format);
  if (!extraction) return Status::Unsupported;
  PoolPtr<uint8_t> output;
  size_t size = 0;
  uint32_t authentication = 0;
  TRY(extraction->ExtractSection(extraction, section.data(), Out(output), &size, &authentication));
  if (size > limit) return Status::OutOfResources;
  return Buffer::Copy({output.get(), size});
}

Result<Buffer> ExtractCompressedSection(ByteSpan compressed, size_t limit) {
  auto* decompress = Locate<efi::Decompress>();
  if (!decompress) return Status::Unsupported;
  const auto compressedSize = static_cast<uint32_t>(compressed.size());
  uint32_t size = 0;
  uint32_t scratchSize = 0;
  TRY(decompress->GetInfo(decompress, compressed.data(), compressedSize, &size, &scratchSize));
  if (size > limit) return Status::OutOfResources;
  Buffer output = TRY(Buffer::Allocate(size));
  Buffer scratch = TRY(Buffer::Allocate(scratchSize));
  TRY(decompress->Expand(decompress, compressed.data(), compressedSize, output.data(), size, scratch.data(),
                         scratchSize));
  return output;
}

std::string TextAt(const char* text) { return text ? text : ""; }

}  // namespace

StagedUpdate::~StagedUpdate() {
  if (displaced_.empty()) return;
  if (driver_) BootServices().UnloadImage(driver_);
  UninstallFlashServices();
  for (const DisplacedService& earlier : displaced_) {
    // A handle ceases to exist with its last protocol.
    if (!InstallProtocol(*earlier.service, earlier.handle)) (void)InstallProtocol(*earlier.service);
  }
}

std::vector<StagedUpdate::DisplacedService> StagedUpdate::UninstallFlashServices() {
  std::vector<DisplacedService> removed;
  for (efi::Handle handle : HandlesWith(FlashService::kGuid)) {
    auto* service = ProtocolOn<FlashService>(handle);
    const Status status = BootServices().UninstallProtocolInterface(handle, &FlashService::kGuid, service);
    if (Succeeded(status)) removed.push_back({handle, service});
  }
  return removed;
}

bool StagedUpdate::PassesResidentCheck(ByteSpan file) {
  StagedUpdate update;
  return update.CheckWithResidentService(file) == Verdict::Accepted;
}

StagedUpdate::Verdict StagedUpdate::CheckWithResidentService(ByteSpan file) {
  const ByteSpan image = UnwrapFirmwareImage(file).ValueOr({});
  if (!HoldsFirmwareVolume(image)) return Verdict::NotFirmware;
  if (!IsInstalled(FlashService::kGuid)) return Verdict::NoFlashService;

  buffer_ = Buffer::Allocate(efi::kFlashBufferMegabytes * efi::kMegabyte).ValueOr({});
  if (CopyBytes(buffer_, image) != image.size() || !PassesCheck()) return Verdict::Refused;
  imageSize_ = image.size();
  return Verdict::Accepted;
}

StagedUpdate::Verdict StagedUpdate::ValidateFirmwareImage(ByteSpan file) {
  if (const Verdict verdict = CheckWithResidentService(file); verdict != Verdict::Accepted) return verdict;
  // Not before now, because a section names the protocol that is called to open it.
  if (const Status status = StartFlashDriver(buffer_.span().first(imageSize_)); Failed(status)) {
    Log("the image's flash driver does not start: {}", status);
    return Verdict::NotFirmware;
  }
  return PassesCheck() ? Verdict::Accepted : Verdict::Refused;
}

bool StagedUpdate::PassesCheck() {
  service_ = Locate<FlashService>();
  if (!service_) return false;
  *service_->information->options = efi::kStandardFlashOptions;
  return service_->Check(buffer_.data(), OnFlashProgress, efi::kFlashBufferMegabytes, service_) == Status::Success;
}

Status StagedUpdate::StartFlashDriver(ByteSpan image) {
  const Buffer code =
      TRY(FindDriverInImage(image, efi::kFlashDriverFile, {ExtractGuidedSection, ExtractCompressedSection}));
  displaced_ = UninstallFlashServices();
  TRY(BootServices().LoadImage(false, ImageHandle(), nullptr, code.data(), code.size(), &driver_));
  const Status status = BootServices().StartImage(driver_, nullptr, nullptr);
  // A driver that fails is unloaded by the firmware.
  if (Failed(status)) driver_ = nullptr;
  return status;
}

FirmwareIdentity StagedUpdate::Identity() const {
  const efi::FlashInformation& information = *service_->information;
  return {TextAt(information.model), TextAt(information.majorVersion) + TextAt(information.minorVersion),
          TextAt(information.date)};
}

Status StagedUpdate::Flash(ProgressHandler onProgress) {
  const efi::FlashInformation& information = *service_->information;
  const uint32_t total = *information.remaining;
  const ScopedValue report(ModuleState<FlashProgress>().report, [&] {
    if (*information.remaining <= total) onProgress(total - *information.remaining, total);
  });
  *information.options = efi::kStandardFlashOptions;
  const Status status = service_->Flash(buffer_.data(), OnFlashProgress, efi::kFlashBufferMegabytes);
  return status == Status::Success ? status : Status::Unsupported;
}

std::string StagedUpdate::FailureText() const { return TextAt(service_->information->error); }

}  // namespace pages
