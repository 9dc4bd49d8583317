#include "ui/widgets/overlay_screen.h"

#include <bit>
#include <optional>
#include <vector>

#include "ui/redraw_manager.h"
#include "ui/widgets/pointer_overlay_host.h"
#include "ui/widgets/widget_host.h"

namespace ui {
namespace {

// The overlay's picture stands for the part of the screen that it covers; the rest of the screen is not lent.
struct LentScreen {
  uint32_t* pixels;
  Rect area;

  // Calls `visit(column, row, pixel)` for each pixel of the rectangle at (x, y) that the picture covers, with its
  // column and row in the rectangle.
  template <typename Visit>
  void ForEachPixelIn(size_t x, size_t y, size_t width, size_t height, Visit visit) const {
    const auto [left, right] = Overlap(area.left, area.right, x, width);
    const auto [top, bottom] = Overlap(area.top, area.bottom, y, height);
    for (size_t row = top; row < bottom; ++row) {
      const size_t line = (y + row - area.top) * area.Width();
      for (size_t column = left; column < right; ++column) {
        visit(column, row, pixels[line + (x + column - area.left)]);
      }
    }
  }

  std::optional<size_t> IndexOf(size_t x, size_t y) const {
    if (x < size_t(area.left) || x >= size_t(area.right) || y < size_t(area.top) || y >= size_t(area.bottom)) {
      return std::nullopt;
    }
    return (y - area.top) * area.Width() + x - area.left;
  }

  // The offsets into a run of `length` from `at` that fall within [start, end).
  static std::pair<size_t, size_t> Overlap(int start, int end, size_t at, size_t length) {
    const size_t first = at < size_t(start) ? size_t(start) - at : 0;
    const size_t last = at < size_t(end) ? std::min(length, size_t(end) - at) : 0;
    return {first, std::max(first, last)};
  }
};

// The caller's buffer: `Delta` bytes from one row to the next, or rows of the width when it is 0.
struct BltBuffer {
  efi::BltPixel* pixels;
  size_t stride;

  efi::BltPixel& At(size_t x, size_t y) const { return pixels[y * stride + x]; }
};

uint32_t Opaque(efi::BltPixel pixel) { return kBlack | std::bit_cast<uint32_t>(pixel); }

// What the screen shows: the overlay's picture over its area, and elsewhere the screen's own pixels. A rectangle that
// does not lie on the screen is refused before anything is read.
Status ReadScreen(const BltBuffer& caller, size_t sourceX, size_t sourceY, size_t destinationX, size_t destinationY,
                  size_t width, size_t height) {
  const Image* screen = GetRedrawManager().GetScreenBitmap();
  if (!screen) return Status::NotReady;
  const auto screenWidth = size_t(screen->GetSize().width);
  const auto screenHeight = size_t(screen->GetSize().height);
  if (width > screenWidth || sourceX > screenWidth - width || height > screenHeight ||
      sourceY > screenHeight - height) {
    return Status::InvalidParameter;
  }

  const Rect area = GetOverlayArea();
  const Ref<Image> picture = OverlayHost().window->GetInnerContainer().GetImage();
  const bool pictured = picture && !area.IsEmpty() && picture->GetSize() == area.GetSize();
  for (size_t row = 0; row < height; ++row) {
    for (size_t column = 0; column < width; ++column) {
      const size_t x = sourceX + column;
      const size_t y = sourceY + row;
      const bool onPicture = pictured && area.Contains(Point{int(x), int(y)});
      const uint32_t pixel = onPicture ? picture->Pixels()[(y - area.top) * area.Width() + (x - area.left)]
                                       : screen->Pixels()[y * screenWidth + x];
      caller.At(destinationX + column, destinationY + row) = std::bit_cast<efi::BltPixel>(pixel & ~kBlack);
    }
  }
  return Status::Success;
}

// The picture that the window shows, or a blank one for a whole new picture. Part of a picture drawn before any whole
// one goes on a blank one too, and the pages are told, so that what they show under the window is brought up to date.
Ref<Image> PictureToDrawOn(const Rect& area, bool whole) {
  CElement& view = OverlayHost().window->GetInnerContainer();
  if (view.GetImage() && view.GetImageSize() == area.GetSize()) return view.GetImage();
  if (IWidgetHost* host = Seam<IWidgetHost>::Get(); host && !whole) host->RefreshFirstStateImage();
  return Image::Create(area.GetSize());
}

void ShowPicture(const Ref<Image>& picture, const Rect& area) {
  CPointerOverlayPanel& window = *OverlayHost().window;
  window.GetInnerContainer().SetImage(picture);
  window.GetInnerContainer().Redraw();
  if (!window.IsBeingDragged()) window.Surround(area);
  window.GetElement().SetVisible(true);
}

Status EFIAPI OverlayQueryMode(efi::GraphicsOutput*, uint32_t mode, size_t* size, efi::GraphicsModeInformation** info) {
  efi::GraphicsOutput* graphics = GetRedrawManager().GetGraphics();
  return graphics ? graphics->QueryMode(graphics, mode, size, info) : Status::NotReady;
}

Status EFIAPI OverlaySetMode(efi::GraphicsOutput*, uint32_t mode) {
  efi::GraphicsOutput* graphics = GetRedrawManager().GetGraphics();
  return graphics ? graphics->SetMode(graphics, mode) : Status::NotReady;
}

}  // namespace

efi::GraphicsOutput MakeOverlayScreen() {
  return {OverlayQueryMode, OverlaySetMode, OverlayBlt, GetRedrawManager().GetGraphics()->mode};
}

Status EFIAPI OverlayBlt(efi::GraphicsOutput*, efi::BltPixel* buffer, efi::BltOperation operation, size_t sourceX,
                         size_t sourceY, size_t destinationX, size_t destinationY, size_t width, size_t height,
                         size_t delta) {
  using enum efi::BltOperation;
  if (!OverlayHost().window || !OverlayHost().overlay) return Status::NotFound;
  if (operation == BufferToVideo && !buffer) {
    OverlayHost().window->GetElement().SetVisible(false);
    return Status::Success;
  }
  if (!buffer && operation != VideoToVideo) return Status::InvalidParameter;
  const BltBuffer caller = {buffer, delta ? delta / sizeof(efi::BltPixel) : width};
  if (operation == VideoToBuffer)
    return ReadScreen(caller, sourceX, sourceY, destinationX, destinationY, width, height);
  if (operation != BufferToVideo && operation != VideoFill && operation != VideoToVideo) {
    return Status::InvalidParameter;
  }
  // An overlay that does not lie wholly on the screen is not shown, so there is nothing to draw on.
  const Rect area = GetOverlayArea();
  if (area.IsEmpty()) return Status::Unsupported;

  // A buffer of the overlay's size is its whole picture, wherever it is aimed.
  const bool whole = operation == BufferToVideo && width == size_t(area.Width()) && height == size_t(area.Height());
  if (whole) {
    destinationX = area.left;
    destinationY = area.top;
  }
  const Ref<Image> picture = PictureToDrawOn(area, whole);
  if (!picture) return Status::OutOfResources;
  const LentScreen screen = {picture->Pixels(), area};
  // Read from a copy, for a source and a destination that overlap; what the picture does not cover is not read.
  std::vector<uint32_t> before;
  if (operation == VideoToVideo) before.assign(screen.pixels, screen.pixels + picture->PixelCount());
  screen.ForEachPixelIn(destinationX, destinationY, width, height, [&](size_t column, size_t row, uint32_t& pixel) {
    if (operation == BufferToVideo) pixel = Opaque(caller.At(sourceX + column, sourceY + row));
    if (operation == VideoFill) pixel = Opaque(buffer[0]);
    if (operation != VideoToVideo) return;
    if (const std::optional<size_t> from = screen.IndexOf(sourceX + column, sourceY + row)) pixel = before[*from];
  });
  ShowPicture(picture, area);
  return Status::Success;
}

}  // namespace ui
