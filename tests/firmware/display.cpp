/*
 * The screen is a vector of pixels behind the Graphics Output protocol. Setting a mode rebuilds
 * the mode information and a blank frame buffer, and Blt copies to, from and within that buffer.
 * The counters grow in Blt alone, so pixels written through the frame buffer's address are not
 * counted.
 */
#include "tests/firmware/display.h"

#include <algorithm>

#include "uefi/protocol.h"

namespace fake {

Display::Display(efi::Handle handle)
    : protocol_{Service<&Display::QueryMode>::Member, Service<&Display::SetMode>::Member,
                Service<&Display::Blt>::Member, &mode_} {
  // A mode is set before the protocol is installed, so whoever finds the protocol can read valid
  // mode data.
  Offer({{1024, 768}, {800, 600}, {640, 480}});
  (void)InstallProtocol(protocol_, handle);
}

void Display::Offer(std::vector<Resolution> modes) {
  modes_ = std::move(modes);
  SetMode(0);
}

// The position must be on the screen: an x beyond the width would read from a later row.
uint32_t Display::ColorAt(size_t x, size_t y) const {
  const efi::BltPixel pixel = pixels_[y * width() + x];
  return pixel.red << 16 | pixel.green << 8 | pixel.blue;
}

efi::GraphicsModeInformation Display::InformationOf(uint32_t mode) const {
  const auto [width, height] = modes_[mode];
  // The scan line is as long as the width, so y * width() + x finds a pixel without padding.
  return {0, width, height, efi::PixelFormat::BlueGreenRedReserved, {}, width};
}

Status Display::QueryMode(uint32_t mode, size_t* sizeOfInfo, efi::GraphicsModeInformation** info) {
  if (mode >= modes_.size()) return Status::InvalidParameter;
  *sizeOfInfo = sizeof(**info);
  *info = reinterpret_cast<efi::GraphicsModeInformation*>(CopyToPool(BytesOf(InformationOf(mode))).release());
  return Status::Success;
}

Status Display::SetMode(uint32_t mode) {
  if (mode >= modes_.size()) return Status::Unsupported;
  // This comes first because width() and height() read it when the buffer is sized. The new buffer
  // has a new address, so mode_ is filled in last.
  information_ = InformationOf(mode);
  pixels_ = std::vector<efi::BltPixel>(size_t{width()} * height());
  mode_ = {static_cast<uint32_t>(modes_.size()),
           mode,
           &information_,
           sizeof(information_),
           reinterpret_cast<efi::PhysicalAddress>(pixels_.data()),
           ElementBytes(pixels_).size()};
  return Status::Success;
}

Status Display::Blt(efi::BltPixel* buffer, efi::BltOperation operation, size_t sourceX, size_t sourceY,
                    size_t destinationX, size_t destinationY, size_t width, size_t height, size_t bytesPerRow) {
  using enum efi::BltOperation;
  const bool reads = operation == VideoToBuffer || operation == VideoToVideo;
  const bool writes = operation != VideoToBuffer;
  const auto onScreen = [&](size_t x, size_t y) {
    // Subtracting after x is known to be below the width cannot wrap, whereas x + width could
    // overflow.
    return x < this->width() && width <= this->width() - x && y < this->height() && height <= this->height() - y;
  };
  if (width == 0 || height == 0 || (reads && !onScreen(sourceX, sourceY)) ||
      (writes && !onScreen(destinationX, destinationY))) {
    return Status::InvalidParameter;
  }

  // Zero bytes per row means that the buffer's rows follow each other without a gap.
  const size_t bufferStride = bytesPerRow ? bytesPerRow / sizeof(efi::BltPixel) : width;
  const auto address = [&](bool video, size_t x, size_t y) {
    return video ? &pixels_[y * this->width() + x] : buffer + y * bufferStride + x;
  };
  for (size_t i = 0; i < height; ++i) {
    // When moving down, the last row goes first: shifting rows 0 to 9 down by 5 would otherwise
    // overwrite row 5 before it is read. Overlap within a row is left to memmove.
    const size_t row = destinationY > sourceY ? height - 1 - i : i;
    efi::BltPixel* to = address(writes, destinationX, destinationY + row);
    if (operation == VideoFill) {
      std::fill_n(to, width, *buffer);
    } else {
      std::memmove(to, address(reads, sourceX, sourceY + row), width * sizeof(efi::BltPixel));
    }
  }
  if (writes) {
    ++bltCalls;
    pixelsWritten += width * height;
  }
  return Status::Success;
}

}  // namespace fake
