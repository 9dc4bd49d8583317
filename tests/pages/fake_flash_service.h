// The board's flash service for the flash tool's tests: one that stays resident and one that the driver in an image
// installs. Both accept what their verdict says, describe an image as 4012, and fail to write it.
#pragma once

#include "tests/firmware/firmware.h"
#include "tests/pages/firmware_images.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/platform/flash_service.h"
#include "uefi/protocol.h"

namespace pages {

template <int kWhich>
struct FakeFlashService : efi::FlashService {
  FakeFlashService() : efi::FlashService{nullptr, &record, Refuse, CheckImage} {
    record.majorVersion = "40";
    record.minorVersion = "12";
    record.date = "01/02/2019";
    record.model = "TARSEL X100M-PRO EDGE";
    record.error = "The chip is locked.";
    record.options = &options;
    record.remaining = &remaining;
  }

  static Status EFIAPI Refuse(const void*, Progress progress, size_t) {
    ModuleState<FakeFlashService>().remaining = 4;
    progress();
    Log("fake flash at work");
    return Status::WarnWriteFailure;
  }
  static Status EFIAPI CheckImage(const void*, Progress, size_t, efi::FlashService*) {
    return ModuleState<FakeFlashService>().verdict;
  }

  efi::FlashInformation record{};
  uint32_t options = 0;
  uint32_t remaining = 10;
  Status verdict = Status::Success;
};
using ResidentService = FakeFlashService<0>;
using ImageService = FakeFlashService<1>;

// Installs the resident service, and has the driver of images::PlainImage install the other.
struct FlashServices {
  explicit FlashServices(fake::Firmware& firmware) {
    EXPECT_TRUE(InstallProtocol<efi::FlashService>(ModuleState<ResidentService>()));
    firmware.images.onLoadFromMemory = [this](ByteSpan code) -> Result<fake::Images::Entry> {
      ++driversLoaded;
      EXPECT_EQ(ToBytes(code), images::kDriverCode);
      TRY(loadStatus);
      return [](efi::LoadedImage&) { return InstallProtocol<efi::FlashService>(ModuleState<ImageService>()).status(); };
    };
  }

  int driversLoaded = 0;
  Status loadStatus = Status::Success;
};

}  // namespace pages
