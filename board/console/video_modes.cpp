#include <map>
#include <optional>

#include "board/console/console.h"
#include "uefi/event.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/protocols/graphics_output.h"

namespace board {
namespace {

constexpr uint32_t kSetupWidth = 1024;
constexpr uint32_t kSetupHeight = 768;
constexpr uint32_t kNetbookHeight = 600;

struct Display {
  efi::GraphicsOutput original;
  uint32_t hiddenMode;
  uint32_t replacement;

  uint32_t RealMode(uint32_t mode) const { return mode == hiddenMode ? replacement : mode; }
};

struct VideoModes {
  Event displayArrived;
  std::map<efi::GraphicsOutput*, Display> displays;
};

Status EFIAPI QueryMode(efi::GraphicsOutput* self, uint32_t mode, size_t* size, efi::GraphicsModeInformation** info) {
  const Display& display = ModuleState<VideoModes>().displays.at(self);
  return display.original.QueryMode(self, display.RealMode(mode), size, info);
}

Status EFIAPI SetMode(efi::GraphicsOutput* self, uint32_t mode) {
  const Display& display = ModuleState<VideoModes>().displays.at(self);
  TRY(display.original.SetMode(self, display.RealMode(mode)));
  self->mode->mode = mode;
  return Status::Success;
}

std::optional<uint32_t> FindMode(efi::GraphicsOutput& output, uint32_t width, uint32_t height) {
  for (uint32_t mode = 0; mode < output.mode->maxMode; ++mode) {
    size_t size = 0;
    PoolPtr<efi::GraphicsModeInformation> info;
    if (Failed(output.QueryMode(&output, mode, &size, Out(info)))) continue;
    if (info->horizontalResolution == width && info->verticalResolution == height) return mode;
  }
  return std::nullopt;
}

void AdoptNewDisplays() {
  VideoModes& state = ModuleState<VideoModes>();
  while (efi::Handle handle = state.displayArrived.NextNewHandle()) {
    auto* output = ProtocolOn<efi::GraphicsOutput>(handle);
    // The console's own Graphics Output has no device path; it copies its modes from the displays.
    if (!output || !Supports(handle, efi::DevicePathHeader::kGuid)) continue;
    const auto hidden = FindMode(*output, kSetupWidth, kNetbookHeight);
    const auto replacement = FindMode(*output, kSetupWidth, kSetupHeight);
    if (!hidden || !replacement) continue;
    state.displays[output] = {*output, *hidden, *replacement};
    output->QueryMode = QueryMode;
    output->SetMode = SetMode;
  }
}

}  // namespace

Status HideNetbookVideoMode() {
  ModuleState<VideoModes>().displayArrived = TRY(Event::OnProtocol(efi::GraphicsOutput::kGuid, AdoptNewDisplays));
  return Status::Success;
}

}  // namespace board
