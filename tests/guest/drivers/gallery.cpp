// The gallery of widgets. It is first built and dropped many times, with a look at the free memory before and after.
#include "tests/ui/widgets/gallery.h"

#include "engine/strings/hii_strings.h"
#include "runtime/entry.h"
#include "tests/guest/bare_desktop.h"
#include "tests/guest/instead_of_setup.h"
#include "uefi/log.h"
#include "uefi/protocol.h"
#include "ui/animation/animation.h"
#include "ui/application.h"
#include "ui/desktop.h"
#include "ui/timer.h"
#include "ui/widgets/pointer_overlay.h"

namespace ui {
namespace {

void BuildAndDrop(int times) {
  while (times-- > 0) {
    CElement& gallery = BuildGallery(GetRootElement());
    if (times % 10 == 0) GetApplication().RunPass(CApplication::Loop::Main);
    gallery.RemoveFromParent();
  }
}

Result<int64_t> CountFreePages() {
  alignas(efi::MemoryDescriptor) uint8_t map[0x4000];
  size_t size = sizeof(map);
  size_t key = 0;
  size_t stride = 0;
  uint32_t version = 0;
  TRY(BootServices().GetMemoryMap(&size, reinterpret_cast<efi::MemoryDescriptor*>(map), &key, &stride, &version));
  int64_t pages = 0;
  for (size_t offset = 0; offset < size; offset += stride) {
    const auto& range = *reinterpret_cast<const efi::MemoryDescriptor*>(map + offset);
    if (range.type == efi::MemoryType::Conventional) pages += range.numberOfPages;
  }
  return pages;
}

Status Run() {
  TRY(engine::RegisterOwnStrings(ProtocolOn<efi::PackageListHeader>(ImageHandle())));
  BindPointerOverlay();

  BuildAndDrop(3);
  const int64_t before = TRY(CountFreePages());
  BuildAndDrop(100);
  Log("pages lost: {}, timers: {}, animations: {}", before - TRY(CountFreePages()), GetTimerManager().CountRunning(),
      GetAnimationManager().CountRunning());

  BuildGallery(GetRootElement());
  GetApplication().RunPass(CApplication::Loop::Main);
  Log("gallery shown");
  GetApplication().RunMainEventLoop();
  return Status::Success;
}

}  // namespace
}  // namespace ui

Status ModuleMain() {
  return RunInsteadOfSetup([] { return RunOnBareDesktop(ui::Run); });
}
