#include "engine/graphics/screen.h"

#include <cstdlib>

#include "engine/graphics/boot_logo_table.h"
#include "engine/graphics/drawing.h"
#include "engine/post/post_screen.h"
#include "uefi/byte_reader.h"
#include "uefi/protocol.h"

namespace engine {
namespace {

constexpr PixelSize kStandardResolution{1024, 768};

struct ScreenState {
  efi::GraphicsOutput* output = nullptr;
};

struct VideoMode {
  uint32_t number;
  PixelSize size;
};

// The start of an EDID block, up to the size in its first detailed timing.
struct Edid {
  static constexpr size_t kBlockSize = 128;
  static constexpr uint8_t kHasPreferredTiming = 0x02;

  struct Extent {
    uint8_t activeLow;
    uint8_t blankingLow;
    uint8_t highNibbles;

    uint32_t Active() const { return (highNibbles >> 4) << 8 | activeLow; }
  };

  uint8_t identity[24];
  uint8_t features;
  uint8_t colorsAndTimings[31];
  Extent horizontal;
  Extent vertical;
};
static_assert(offsetof(Edid, horizontal) == 56 && offsetof(Edid, vertical) == 59);

// The console's own Graphics Output has no device path, and is there even without a display.
efi::Handle FindDisplay() {
  for (const efi::Handle handle : HandlesWith(efi::GraphicsOutput::kGuid)) {
    if (Supports(handle, efi::DevicePathHeader::kGuid)) return handle;
  }
  return nullptr;
}

std::vector<VideoMode> ListModes(efi::GraphicsOutput& output) {
  std::vector<VideoMode> modes;
  for (uint32_t number = 0; number < output.mode->maxMode; ++number) {
    PoolPtr<efi::GraphicsModeInformation> info;
    size_t size = 0;
    if (Failed(output.QueryMode(&output, number, &size, Out(info)))) continue;
    modes.push_back({number, {info->horizontalResolution, info->verticalResolution}});
  }
  return modes;
}

std::optional<PixelSize> PreferredSize(const efi::EdidActive* display) {
  if (!display || !display->edid || display->sizeOfEdid < Edid::kBlockSize) return std::nullopt;
  const Edid edid = *ByteReader({display->edid, Edid::kBlockSize}).Read<Edid>();
  const PixelSize size{edid.horizontal.Active(), edid.vertical.Active()};
  if ((edid.features & Edid::kHasPreferredTiming) == 0 || size.width == 0 || size.height == 0) return std::nullopt;
  return size;
}

// The last mode of the preferred size, else of its shape, else of the standard size.
std::optional<VideoMode> ChooseMode(std::span<const VideoMode> modes, std::optional<PixelSize> preferred) {
  std::optional<VideoMode> exact, sameShape, standard;
  for (const VideoMode& mode : modes) {
    if (mode.size == preferred) exact = mode;
    if (preferred && preferred->width * mode.size.height == preferred->height * mode.size.width) sameShape = mode;
    if (mode.size == kStandardResolution) standard = mode;
  }
  return exact ? exact : sameShape ? sameShape : standard;
}

void FillBlack(PixelRect area) {
  efi::GraphicsOutput* output = GraphicsOutputInterface();
  if (!output || area.size.width == 0 || area.size.height == 0) return;
  efi::BltPixel black{};
  output->Blt(output, &black, efi::BltOperation::VideoFill, 0, 0, area.x, area.y, area.size.width, area.size.height, 0);
}

void ClearAround(PixelRect kept) {
  const PixelSize screen = GetGraphicsResolution();
  const uint32_t right = kept.x + kept.size.width;
  const uint32_t bottom = kept.y + kept.size.height;
  FillBlack({0, 0, {screen.width, kept.y}});
  FillBlack({0, kept.y, {kept.x, kept.size.height}});
  FillBlack({right, kept.y, {screen.width - right, kept.size.height}});
  FillBlack({0, bottom, {screen.width, screen.height - bottom}});
}

// A logo that the operating system is told is on the screen stays there, if the mode allows it. While the logo is
// drawn again its area is not known yet, and the whole screen is cleared.
void BlankScreenInMode(efi::GraphicsOutput& display, VideoMode mode) {
  const BootLogoTable* published = BootLogo().published;
  const std::optional<PixelRect> logoArea = Logo().area;
  const bool sameMode = mode.size == GetGraphicsResolution();
  if (published && published->displayed && sameMode && mode.size == Logo().resolution && logoArea) {
    return ClearAround(*logoArea);
  }

  if (!sameMode) display.SetMode(&display, mode.number);
  // The console keeps its own idea of the mode.
  if (GetGraphicsResolution() != mode.size) SetNearestGraphicsMode(mode.size);
  ClearGraphicsScreen();
  RepublishBootLogoNotDisplayed();
}

}  // namespace

efi::GraphicsOutput*& GraphicsOutputInterface() { return ModuleState<ScreenState>().output; }

efi::GraphicsOutput* SelectGraphicsOutput() {
  return GraphicsOutputInterface() = FindDisplay() ? Locate<efi::GraphicsOutput>() : nullptr;
}

PixelSize GetGraphicsResolution() {
  const efi::GraphicsOutput* output = GraphicsOutputInterface();
  if (!output || !output->mode->info) return {};
  return {output->mode->info->horizontalResolution, output->mode->info->verticalResolution};
}

void SetNearestGraphicsMode(PixelSize size) {
  efi::GraphicsOutput* output = GraphicsOutputInterface();
  if (!output) return;
  uint32_t nearest = 0;
  int64_t leastDistance = INT64_MAX;
  for (const VideoMode& mode : ListModes(*output)) {
    const int64_t distance =
        std::abs(int64_t{mode.size.width} - size.width) + std::abs(int64_t{mode.size.height} - size.height);
    if (distance > leastDistance) continue;
    leastDistance = distance;
    nearest = mode.number;
  }
  output->SetMode(output, nearest);
}

// A mode that is set again is cleared again, and setup asks for its mode twice on the way in.
void SetGraphicsModeWidth1024(efi::GraphicsOutput& output) {
  for (const VideoMode& mode : ListModes(output)) {
    if (mode.size.width != kStandardResolution.width) continue;
    if (mode.number != output.mode->mode) output.SetMode(&output, mode.number);
    return;
  }
}

void SetModeFromEdidPreferredTiming() {
  const efi::Handle handle = FindDisplay();
  if (!handle) return;
  const auto* edid = ProtocolOn<efi::EdidActive>(handle);
  if (edid && StoredPostDisplay() != PostDisplay::NativeLogo) return ClearGraphicsScreen();

  efi::GraphicsOutput& display = *ProtocolOn<efi::GraphicsOutput>(handle);
  if (const auto mode = ChooseMode(ListModes(display), PreferredSize(edid))) BlankScreenInMode(display, *mode);
}

void ClearGraphicsScreen() { FillBlack({.size = GetGraphicsResolution()}); }

Result<DecodedImage> CopyFromScreen(PixelRect area) {
  efi::GraphicsOutput* output = GraphicsOutputInterface();
  if (!output) return Status::Unsupported;
  DecodedImage copy = TRY(DecodedImage::Allocate(area.size));
  TRY(output->Blt(output, copy.pixels(), efi::BltOperation::VideoToBuffer, area.x, area.y, 0, 0, copy.width(),
                  copy.height(), 0));
  return copy;
}

void PutBackScreen(const DecodedImage& copy) {
  if (GetGraphicsResolution() != copy.size()) SetNearestGraphicsMode(copy.size());
  DrawImagePlaced(copy, {});
}

}  // namespace engine
