// The Graphics Output protocol and the display's EDID.
#pragma once

#include "uefi/types.h"

namespace efi {

struct BltPixel {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t reserved;

  friend constexpr bool operator==(BltPixel, BltPixel) = default;
};
static_assert(sizeof(BltPixel) == 4);

enum class BltOperation : uint32_t { VideoFill, VideoToBuffer, BufferToVideo, VideoToVideo };
enum class PixelFormat : uint32_t { RedGreenBlueReserved, BlueGreenRedReserved, BitMask, BltOnly };

struct GraphicsModeInformation {
  uint32_t version;
  uint32_t horizontalResolution;
  uint32_t verticalResolution;
  PixelFormat pixelFormat;
  uint32_t pixelMasks[4];
  uint32_t pixelsPerScanLine;
};
static_assert(sizeof(GraphicsModeInformation) == 36);

struct GraphicsMode {
  uint32_t maxMode;
  uint32_t mode;
  GraphicsModeInformation* info;
  size_t sizeOfInfo;
  PhysicalAddress frameBufferBase;
  size_t frameBufferSize;
};

struct GraphicsOutput {
  static constexpr Guid kGuid = "9042A9DE-23DC-4A38-96FB-7ADED080516A"_guid;

  // The caller frees the information.
  Status(EFIAPI* QueryMode)(GraphicsOutput* self, uint32_t mode, size_t* sizeOfInfo, GraphicsModeInformation** info);
  Status(EFIAPI* SetMode)(GraphicsOutput* self, uint32_t mode);
  Status(EFIAPI* Blt)(GraphicsOutput* self, BltPixel* buffer, BltOperation operation, size_t sourceX, size_t sourceY,
                      size_t destinationX, size_t destinationY, size_t width, size_t height, size_t bytesPerRow);
  GraphicsMode* mode;
};

struct EdidActive {
  static constexpr Guid kGuid = "BD8C1056-9F36-44EC-92A8-A6337F817986"_guid;

  uint32_t sizeOfEdid;
  const uint8_t* edid;
};

}  // namespace efi
