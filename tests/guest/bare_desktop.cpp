#include "tests/guest/bare_desktop.h"

#include "engine/graphics/screen.h"
#include "uefi/protocol.h"
#include "ui/application.h"
#include "ui/desktop.h"

Status RunOnBareDesktop(Status (*body)()) {
  auto* graphics = Locate<efi::GraphicsOutput>();
  auto* pointer = Locate<efi::PointerProtocol>();
  auto* pictures = Locate<efi::ImageFileProtocol>();
  if (!graphics || !pointer || !pictures) return Status::NotFound;
  engine::SetGraphicsModeWidth1024(*graphics);
  TRY(pictures->Open(&efi::kUiImageFile));
  TRY(ui::OpenDesktop(*graphics));
  const ui::Size size = ui::GetRootElement().GetSize();
  TRY(pointer->SetArea(pointer, 0, 0, size.width, size.height));
  ui::GetApplication().SetPointerDevice(ui::PointerDevice(*pointer));

  TRY(body());
  ui::CloseDesktop();
  return pictures->Close(&efi::kUiImageFile);
}
