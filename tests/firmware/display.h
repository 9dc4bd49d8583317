// Graphics Output on a frame buffer in memory.
#pragma once

#include "tests/firmware/service.h"
#include "uefi/protocols/graphics_output.h"

namespace fake {

class Display : public Single<Display> {
 public:
  struct Resolution {
    uint32_t width;
    uint32_t height;
  };

  explicit Display(efi::Handle handle);

  // Replaces the modes on offer and sets the first.
  void Offer(std::vector<Resolution> modes);

  efi::GraphicsOutput& protocol() { return protocol_; }
  uint32_t width() const { return information_.horizontalResolution; }
  uint32_t height() const { return information_.verticalResolution; }
  const std::vector<efi::BltPixel>& pixels() const { return pixels_; }
  // As 0xRRGGBB.
  uint32_t ColorAt(size_t x, size_t y) const;

  // What was written to the screen so far; a test may reset them.
  size_t bltCalls = 0;
  size_t pixelsWritten = 0;

 private:
  efi::GraphicsModeInformation InformationOf(uint32_t mode) const;
  Status QueryMode(uint32_t mode, size_t* sizeOfInfo, efi::GraphicsModeInformation** info);
  Status SetMode(uint32_t mode);
  Status Blt(efi::BltPixel* buffer, efi::BltOperation operation, size_t sourceX, size_t sourceY, size_t destinationX,
             size_t destinationY, size_t width, size_t height, size_t bytesPerRow);

  std::vector<Resolution> modes_;
  efi::GraphicsModeInformation information_{};
  efi::GraphicsMode mode_{};
  efi::GraphicsOutput protocol_;
  std::vector<efi::BltPixel> pixels_;
};

}  // namespace fake
