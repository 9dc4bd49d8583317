#include "ui/widgets/pointer_overlay.h"

#include <bit>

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

// Empty if the overlay gives an area that the screen could not hold.
Rect GetOverlayArea() {
  efi::PointerOverlayProtocol* overlay = Host().overlay;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  overlay->GetPosition(overlay, 0, &y, &x);
  overlay->GetSize(overlay, &width, &height);
  const Size screen = GetScreenSize();
  const bool fits = std::max(x, width) <= uint32_t(screen.width) && std::max(y, height) <= uint32_t(screen.height);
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

// A buffer of the overlay's, and where on the screen it is drawn or read.
struct BltArea {
  efi::BltPixel* pixels;
  size_t x;
  size_t y;
  size_t width;
  size_t height;

  // Calls `copy(pixel of the buffer, pixel of the picture)` for what both cover.
  template <typename Copy>
  void ForEachPixelOn(Image& picture, Point origin, Copy copy) const {
    for (int row = 0; row < picture.GetHeight(); ++row) {
      const size_t screenY = origin.y + row;
      if (screenY < y || screenY - y >= height) continue;
      for (int column = 0; column < picture.GetWidth(); ++column) {
        const size_t screenX = origin.x + column;
        if (screenX < x || screenX - x >= width) continue;
        copy(pixels[(screenY - y) * width + screenX - x], picture.Pixels()[row * picture.GetWidth() + column]);
      }
    }
  }
};

void OverlayBltBufferToVideo(const BltArea& source) {
  CPointerOverlayPanel& window = *Host().window;
  CElement& view = window.GetInnerContainer();
  const Rect area = GetOverlayArea();
  const Ref<Image> picture = view.GetImageSize() == area.GetSize() ? view.GetImage() : Image::Create(area.GetSize());
  if (!picture) return;

  // A buffer of the overlay's size is its whole picture, wherever it is aimed.
  const bool whole = source.width == size_t(area.Width()) && source.height == size_t(area.Height());
  const BltArea aimed =
      whole ? BltArea{source.pixels, size_t(area.left), size_t(area.top), source.width, source.height} : source;
  aimed.ForEachPixelOn(*picture, area.Origin(),
                       [](efi::BltPixel from, uint32_t& to) { to = kBlack | std::bit_cast<uint32_t>(from); });
  view.SetImage(picture);
  view.Redraw();
  if (!window.IsBeingDragged()) window.Surround(area);
  window.GetElement().SetVisible(true);
}

void OverlayBltVideoToBuffer(const BltArea& target) {
  const Ref<Image> picture = Host().window->GetInnerContainer().GetImage();
  if (!picture) return;
  target.ForEachPixelOn(*picture, GetOverlayArea().Origin(),
                        [](efi::BltPixel& to, uint32_t from) { to = std::bit_cast<efi::BltPixel>(from); });
}

Status EFIAPI OverlayBlt(efi::GraphicsOutput*, efi::BltPixel* buffer, efi::BltOperation operation, size_t sourceX,
                         size_t sourceY, size_t destinationX, size_t destinationY, size_t width, size_t height,
                         size_t) {
  if (!Host().window || !Host().overlay) return Status::NotFound;
  const bool draws = operation == efi::BltOperation::BufferToVideo;
  if (draws && !buffer) Host().window->GetElement().SetVisible(false);
  if (draws && buffer) OverlayBltBufferToVideo({buffer, destinationX, destinationY, width, height});
  if (operation == efi::BltOperation::VideoToBuffer && buffer) {
    OverlayBltVideoToBuffer({buffer, sourceX, sourceY, width, height});
  }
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
  OverlayBltBufferToVideo({pixels, 0, 0, size_t(area.Width()), size_t(area.Height())});
  Log("input panel shown");
}

class InputPanel final : public IInputPanel {
 public:
  void ShowForEditing(InputPanelMode mode) override {
    if (Failed(InitPointerOverlay())) return;
    const bool numeric = mode == InputPanelMode::Decimal;
    Host().overlay->SetInputMode(Host().overlay, numeric ? efi::OverlayMode::Numeric : efi::OverlayMode::Full);
    SetPointerOverlayShown(true);
    Host().shownForEditing = true;
  }

  void HideAfterEditing() override {
    if (Host().shownForEditing) SetPointerOverlayShown(false);
    if (Host().overlay) Host().overlay->SetInputMode(Host().overlay, efi::OverlayMode::None);
  }

  bool IsUnderPointer() override {
    return IsOverlayShown() && Host().window->GetElement().Contains(GetApplication().GetPointerPosition());
  }
};

class PointerClaim final : public IPointerOverlay {
 public:
  bool ClaimsPointer(Point position) override {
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
