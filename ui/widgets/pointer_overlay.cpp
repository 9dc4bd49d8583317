#include "ui/widgets/pointer_overlay.h"

#include <bit>
#include <optional>
#include <vector>

#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/platform/pointer_overlay.h"
#include "uefi/protocol.h"
#include "ui/application.h"
#include "ui/desktop.h"
#include "ui/redraw_manager.h"
#include "ui/screen_scale.h"
#include "ui/widgets/pointer_overlay_panel.h"
#include "ui/widgets/widget_host.h"

namespace ui {
namespace {

struct OverlayHost {
  efi::PointerOverlayProtocol* overlay = nullptr;
  efi::PointerProtocol* realPointer = nullptr;
  // What the overlay is lent.
  efi::GraphicsOutput screen{};
  efi::PointerProtocol pointer{};

  WeakRef<CPointerOverlayPanel> window;
  bool shownForEditing = false;
};

OverlayHost& Host() { return ModuleState<OverlayHost>(); }

bool IsOverlayShown() { return Host().overlay && Host().overlay->shown && Host().window; }

// Empty unless the overlay lies wholly on the screen.
Rect GetOverlayArea() {
  efi::PointerOverlayProtocol* overlay = Host().overlay;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  overlay->GetPosition(overlay, 0, &y, &x);
  overlay->GetSize(overlay, &width, &height);
  const Size screen = GetScreenSize();
  const bool fits = uint64_t{x} + width <= uint64_t(screen.width) && uint64_t{y} + height <= uint64_t(screen.height);
  return fits ? Rect::At({int(x), int(y)}, {int(width), int(height)}) : Rect{};
}

// The edges belong to the window's frame.
bool IsForOverlay(Point point) {
  if (!IsOverlayShown() || Host().window->IsBeingDragged()) return false;
  const Rect area = GetOverlayArea();
  return area.Contains(point) && point.x != area.left && point.y != area.top;
}

// Success if the overlay may see the pointer where it is now.
Status ReadRealPointer(uint32_t& x, uint32_t& y, uint32_t& z) {
  if (!IsOverlayShown()) return Status::Unsupported;
  efi::PointerProtocol* pointer = Host().realPointer;
  if (Succeeded(pointer->GetPosition(pointer, &x, &y, &z)) && IsForOverlay({int(x), int(y)})) return Status::Success;
  x = y = z = 0;
  return Status::NotReady;
}

Status EFIAPI OverlayGetPointerPosition(efi::PointerProtocol*, uint32_t* x, uint32_t* y, uint32_t* z) {
  if (!Host().overlay) return Status::Success;
  uint32_t unwanted = 0;
  return ReadRealPointer(x ? *x : unwanted, y ? *y : unwanted, z ? *z : unwanted);
}

Status EFIAPI OverlayGetPointerButtons(efi::PointerProtocol*, efi::PointerButton* button) {
  if (!Host().overlay) return Status::Success;
  if (!button) return Status::InvalidParameter;
  *button = efi::PointerButton::None;
  uint32_t position[3] = {};
  TRY(ReadRealPointer(position[0], position[1], position[2]));
  Host().realPointer->GetButton(Host().realPointer, button);
  return Status::Success;
}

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
      uint32_t* line = pixels + (y + row - area.top) * area.Width() - area.left;
      for (size_t column = left; column < right; ++column) visit(column, row, line[x + column]);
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

// The picture that the window shows, or a blank one for a whole new picture. Part of a picture drawn before any whole
// one goes on a blank one too, and the pages are told, so that what they show under the window is brought up to date.
Ref<Image> PictureToDrawOn(const Rect& area, bool whole) {
  CElement& view = Host().window->GetInnerContainer();
  if (view.GetImage() && view.GetImageSize() == area.GetSize()) return view.GetImage();
  if (IWidgetHost* host = Seam<IWidgetHost>::Get(); host && !whole) host->RefreshFirstStateImage();
  return Image::Create(area.GetSize());
}

void ShowPicture(const Ref<Image>& picture, const Rect& area) {
  CPointerOverlayPanel& window = *Host().window;
  window.GetInnerContainer().SetImage(picture);
  window.GetInnerContainer().Redraw();
  if (!window.IsBeingDragged()) window.Surround(area);
  window.GetElement().SetVisible(true);
}

Status EFIAPI OverlayBlt(efi::GraphicsOutput*, efi::BltPixel* buffer, efi::BltOperation operation, size_t sourceX,
                         size_t sourceY, size_t destinationX, size_t destinationY, size_t width, size_t height,
                         size_t delta) {
  using enum efi::BltOperation;
  if (!Host().window || !Host().overlay) return Status::NotFound;
  if (operation == BufferToVideo && !buffer) {
    Host().window->GetElement().SetVisible(false);
    return Status::Success;
  }
  if (!buffer && operation != VideoToVideo) return Status::InvalidParameter;
  const BltBuffer caller = {buffer, delta ? delta / sizeof(efi::BltPixel) : width};
  const Rect area = GetOverlayArea();

  if (operation == VideoToBuffer) {
    const Ref<Image> picture = Host().window->GetInnerContainer().GetImage();
    if (!picture || picture->GetSize() != area.GetSize()) return Status::Success;
    const LentScreen screen = {picture->Pixels(), area};
    screen.ForEachPixelIn(sourceX, sourceY, width, height, [&](size_t column, size_t row, uint32_t& pixel) {
      caller.At(destinationX + column, destinationY + row) = std::bit_cast<efi::BltPixel>(pixel & ~kBlack);
    });
    return Status::Success;
  }
  if (operation != BufferToVideo && operation != VideoFill && operation != VideoToVideo) {
    return Status::InvalidParameter;
  }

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

Status EFIAPI OverlayQueryMode(efi::GraphicsOutput*, uint32_t mode, size_t* size, efi::GraphicsModeInformation** info) {
  efi::GraphicsOutput* graphics = GetRedrawManager().GetGraphics();
  return graphics ? graphics->QueryMode(graphics, mode, size, info) : Status::NotReady;
}

Status EFIAPI OverlaySetMode(efi::GraphicsOutput*, uint32_t mode) {
  efi::GraphicsOutput* graphics = GetRedrawManager().GetGraphics();
  return graphics ? graphics->SetMode(graphics, mode) : Status::NotReady;
}

Status InitPointerOverlay() {
  OverlayHost& host = Host();
  if (host.overlay) return Status::Success;
  auto* overlay = Locate<efi::PointerOverlayProtocol>();
  PointerDevice* device = GetApplication().GetPointerDevice();
  if (!overlay || !device || !IsDesktopOpen()) return Status::NotFound;

  host.overlay = overlay;
  host.realPointer = &device->GetProtocol();
  host.pointer = *host.realPointer;
  host.pointer.GetPosition = OverlayGetPointerPosition;
  host.pointer.GetButton = OverlayGetPointerButtons;
  host.screen = {OverlayQueryMode, OverlaySetMode, OverlayBlt, GetRedrawManager().GetGraphics()->mode};
  host.window = &GetRootElement().Add<CPointerOverlayPanel>([overlay](Point position) {
    overlay->SetPosition(overlay, 0, position.y, position.x);
    Log("input panel moved");
  });
  host.window->GetElement().SetVisible(false);

  overlay->SetPointer(overlay, &host.pointer);
  overlay->SetScreen(overlay, &host.screen, true);
  overlay->Start(overlay);
  return Status::Success;
}

void PrepareOverlayWindow() {
  efi::PointerOverlayProtocol* overlay = Host().overlay;
  overlay->Show(overlay);
  const Rect area = GetOverlayArea();
  Result<Buffer> buffer = Buffer::Allocate(uint64_t{sizeof(efi::BltPixel)} * area.Width() * area.Height());
  auto* pixels = buffer && !area.IsEmpty() ? reinterpret_cast<efi::BltPixel*>(buffer->data()) : nullptr;
  if (!pixels || Failed(overlay->Render(overlay, &pixels)) || !pixels) return SetPointerOverlayShown(false);
  OverlayBlt(&Host().screen, pixels, efi::BltOperation::BufferToVideo, 0, 0, 0, 0, size_t(area.Width()),
             size_t(area.Height()), 0);
  Log("input panel shown");
}

class InputPanel final : public IInputPanel {
 public:
  void ShowOverlayForEditing(InputPanelMode mode) override {
    if (Failed(InitPointerOverlay())) return;
    const bool numeric = mode == InputPanelMode::Decimal;
    Host().overlay->SetInputMode(Host().overlay, numeric ? efi::OverlayMode::Numeric : efi::OverlayMode::Full);
    SetPointerOverlayShown(true);
    Host().shownForEditing = true;
  }

  void HideOverlayAfterEditing() override {
    if (Host().shownForEditing) SetPointerOverlayShown(false);
    if (Host().overlay) Host().overlay->SetInputMode(Host().overlay, efi::OverlayMode::None);
  }

  bool IsUnderPointer() override {
    return IsOverlayShown() && Host().window->GetElement().Contains(GetApplication().GetPointerPosition());
  }
};

class PointerClaim final : public IPointerOverlay {
 public:
  bool RoutePointerToOverlay(Point position) override {
    efi::PointerOverlayProtocol* overlay = Host().overlay;
    const bool claimed = IsForOverlay(position);
    if (overlay) overlay->SetPointer(overlay, claimed ? &Host().pointer : nullptr);
    return claimed;
  }
};

}  // namespace

void BindPointerOverlay() {
  Seam<IInputPanel>::Bind<InputPanel>();
  Seam<IPointerOverlay>::Bind<PointerClaim>();
}

void SetPointerOverlayShown(bool shown) {
  OverlayHost& host = Host();
  if (shown && Succeeded(InitPointerOverlay())) {
    if (!IsOverlayShown()) PrepareOverlayWindow();
    host.window->GetElement().BringToFront();
    return;
  }
  host.shownForEditing = false;
  if (!IsOverlayShown()) return;
  host.overlay->Hide(host.overlay);
  host.window->GetElement().SetVisible(false);
  Log("input panel hidden");
}

void ReleasePointerOverlay() {
  efi::PointerOverlayProtocol* overlay = Host().overlay;
  if (!overlay) return;
  overlay->Hide(overlay);
  overlay->Release(overlay);
  overlay->SetScreen(overlay, nullptr, false);
  if (Host().window) Host().window->GetElement().RemoveFromParent();
  Host().overlay = nullptr;
  Host().shownForEditing = false;
}

}  // namespace ui
