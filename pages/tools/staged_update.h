// A firmware image on its way into the flash. The resident flash service vouches for it first; only then is the flash
// driver inside it started, in that service's place. When the update is dropped, the resident service is put back.
#pragma once

#include <functional>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/platform/firmware_identity.h"
#include "uefi/platform/flash_service.h"

namespace pages {

class StagedUpdate {
 public:
  enum class Verdict { Accepted, NotFirmware, Refused, NoFlashService };
  using ProgressHandler = std::function<void(uint32_t done, uint32_t total)>;

  StagedUpdate() = default;
  StagedUpdate(const StagedUpdate&) = delete;
  ~StagedUpdate();

  // Takes a capsule or a bare image, once. The rest is for an image that was accepted.
  Verdict ValidateFirmwareImage(ByteSpan file);
  // The checks of ValidateFirmwareImage that come before any of the image's code runs: that it is firmware, and the
  // resident service's verdict on its signature and model. Nothing of the image is started.
  static bool PassesResidentCheck(ByteSpan file);

  FirmwareIdentity Identity() const;
  Status Flash(ProgressHandler onProgress);
  std::string FailureText() const;

 private:
  struct DisplacedService {
    efi::Handle handle;
    efi::FlashService* service;
  };

  static std::vector<DisplacedService> UninstallFlashServices();
  Verdict CheckWithResidentService(ByteSpan file);
  bool PassesCheck();
  Status StartFlashDriver(ByteSpan image);

  Buffer buffer_;
  size_t imageSize_ = 0;
  efi::FlashService* service_ = nullptr;
  std::vector<DisplacedService> displaced_;
  efi::Handle driver_ = nullptr;
};

}  // namespace pages
