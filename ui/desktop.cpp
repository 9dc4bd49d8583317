#include "ui/desktop.h"

#include "resources/pictures/pictures.h"
#include "uefi/module_state.h"
#include "ui/focus_manager.h"
#include "ui/font.h"
#include "ui/imaging/image_cache.h"
#include "ui/pointer_router.h"
#include "ui/redraw_manager.h"

namespace ui {
namespace {

constexpr Size kPointerSize = {32, 32};

struct WindowTree {
  Ref<CElement> desktop;
  CRootControl* root = nullptr;
  CLabelBox* hintBox = nullptr;
  CElement* pointer = nullptr;
};

WindowTree& Tree() { return ModuleState<WindowTree>(); }

}  // namespace

Status OpenDesktop(efi::GraphicsOutput& graphics) {
  if (IsDesktopOpen()) return Status::AlreadyStarted;
  const Ref<CElement> desktop = MakeRef<CElement>();
  TRY(GetRedrawManager().Attach(graphics, *desktop));
  LoadFontResources();

  Tree() = {desktop, &desktop->Add<CRootControl>(), &desktop->Add<CLabelBox>(), &desktop->AddChild()};
  GetRootElement().SetSize(desktop->GetSize());
  GetPointerRouter().SetRoot(&GetRootElement());

  CElement& pointer = GetPointerElement();
  pointer.SetPosition({desktop->GetWidth() / 2, desktop->GetHeight() / 2});
  pointer.SetSize(kPointerSize);
  pointer.SetShowPicture(true);
  SetPointerShape(PointerShape::Arrow);
  return Status::Success;
}

void CloseDesktop() {
  // The widgets go while the rest of the tree, which their destructors may look at, is still there.
  if (IsDesktopOpen()) GetRootElement().RemoveAllChildren();
  GetRedrawManager().Detach();
  Tree() = {};
  GetFocusManager().ClearFocusList();
  ClearImageCache();
  Image::FreeSpareMemory();
  FreeFontResources();
}

bool IsDesktopOpen() { return static_cast<bool>(Tree().desktop); }

CRootControl& GetRootControl() { return *Tree().root; }

CLabelBox& GetHintBox() { return *Tree().hintBox; }

CElement& GetPointerElement() { return *Tree().pointer; }

void SetPointerShape(PointerShape shape) {
  if (!IsDesktopOpen()) return;
  GetPointerElement().SetImageByResource(shape == PointerShape::Hand ? Picture::HandPointer : Picture::ArrowPointer);
}

}  // namespace ui
