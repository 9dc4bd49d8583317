// The platform's flash service, which checks a firmware image and writes it. Every image carries a driver that provides
// it, so that an image is written by its own code.
#pragma once

#include "uefi/types.h"

namespace efi {

inline constexpr Guid kFlashDriverFile = "97AF1D95-203C-42DE-8D6B-D13EB7E5A55A"_guid;

// An image is handed over at the start of a buffer of this size, with zeros behind it.
inline constexpr size_t kFlashBufferMegabytes = 16;
inline constexpr size_t kMegabyte = 1 << 20;

// Write all of the code, verify it, and keep the variables.
inline constexpr uint32_t kStandardFlashOptions = 0x40101;

// The texts describe the image that last passed the check.
struct FlashInformation {
  uint8_t reserved[25];
  const char* majorVersion;
  const char* minorVersion;
  uint8_t reserved2[8];
  const char* date;
  uint8_t reserved3[4];
  uint32_t* options;
  uint32_t* remaining;  // Counts down to zero while the flash is written.
  const char* model;
  const char* error;
} __attribute__((packed));
static_assert(offsetof(FlashInformation, date) == 49 && offsetof(FlashInformation, options) == 61);
static_assert(offsetof(FlashInformation, error) == 85);

struct FlashService {
  static constexpr Guid kGuid = "87D4C966-0B3D-486B-8D53-E5D1C9D82E40"_guid;
  using Progress = void(EFIAPI*)();

  void* reserved;
  FlashInformation* information;
  // Anything but Success is a failure, a warning too.
  Status(EFIAPI* Flash)(const void* image, Progress progress, size_t megabytes);
  Status(EFIAPI* Check)(const void* image, Progress progress, size_t megabytes, FlashService* self);
};

}  // namespace efi
