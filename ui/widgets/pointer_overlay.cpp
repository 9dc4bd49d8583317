#include "ui/widgets/pointer_overlay.h"

#include "uefi/log.h"
#include "uefi/protocol.h"
#include "ui/application.h"
#include "ui/desktop.h"
#include "ui/widgets/overlay_pointer.h"
#include "ui/widgets/overlay_screen.h"
#include "ui/widgets/pointer_overlay_host.h"
#include "ui/widgets/widget_host.h"

namespace ui {
namespace {

Status InitPointerOverlay() {
  PointerOverlayHost& host = OverlayHost();
  if (host.overlay) return Status::Success;
  auto* overlay = Locate<efi::PointerOverlayProtocol>();
  PointerDevice* device = GetApplication().GetPointerDevice();
  if (!overlay || !device || !IsDesktopOpen()) return Status::NotFound;

  host.overlay = overlay;
  host.realPointer = &device->GetProtocol();
  host.pointer = MakeOverlayPointer(*host.realPointer);
  host.screen = MakeOverlayScreen();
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
  efi::PointerOverlayProtocol* overlay = OverlayHost().overlay;
  overlay->Show(overlay);
  const Rect area = GetOverlayArea();
  Result<Buffer> buffer = Buffer::Allocate(uint64_t{sizeof(efi::BltPixel)} * area.Width() * area.Height());
  auto* pixels = buffer && !area.IsEmpty() ? reinterpret_cast<efi::BltPixel*>(buffer->data()) : nullptr;
  if (!pixels || Failed(overlay->Render(overlay, &pixels)) || !pixels) return SetPointerOverlayShown(false);
  OverlayBlt(&OverlayHost().screen, pixels, efi::BltOperation::BufferToVideo, 0, 0, 0, 0, size_t(area.Width()),
             size_t(area.Height()), 0);
  Log("input panel shown");
}

class InputPanel final : public IInputPanel {
 public:
  void ShowOverlayForEditing(InputPanelMode mode) override {
    if (Failed(InitPointerOverlay())) return;
    const bool numeric = mode == InputPanelMode::Decimal;
    OverlayHost().overlay->SetInputMode(OverlayHost().overlay,
                                        numeric ? efi::OverlayMode::Numeric : efi::OverlayMode::Full);
    SetPointerOverlayShown(true);
    OverlayHost().shownForEditing = true;
  }

  void HideOverlayAfterEditing() override {
    if (OverlayHost().shownForEditing) SetPointerOverlayShown(false);
    if (OverlayHost().overlay) OverlayHost().overlay->SetInputMode(OverlayHost().overlay, efi::OverlayMode::None);
  }

  bool IsUnderPointer() override {
    return IsOverlayShown() && OverlayHost().window->GetElement().Contains(GetApplication().GetPointerPosition());
  }
};

}  // namespace

void BindPointerOverlay() {
  Seam<IInputPanel>::Bind<InputPanel>();
  Seam<IPointerOverlay>::Bind<OverlayPointerClaim>();
}

void SetPointerOverlayShown(bool shown) {
  PointerOverlayHost& host = OverlayHost();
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
  efi::PointerOverlayProtocol* overlay = OverlayHost().overlay;
  if (!overlay) return;
  overlay->Hide(overlay);
  overlay->Release(overlay);
  overlay->SetScreen(overlay, nullptr, false);
  if (OverlayHost().window) OverlayHost().window->GetElement().RemoveFromParent();
  OverlayHost().overlay = nullptr;
  OverlayHost().shownForEditing = false;
}

}  // namespace ui
