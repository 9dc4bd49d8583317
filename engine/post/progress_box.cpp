#include "engine/post/progress_box.h"

#include <algorithm>
#include <optional>

#include "engine/base/engine_state.h"
#include "engine/graphics/screen.h"

namespace engine {
namespace {

constexpr efi::BltPixel kBackground{0, 0, 0, 0};
constexpr efi::BltPixel kLightGray{0xC0, 0xC0, 0xC0, 0};
constexpr size_t kFrameThickness = 2;

struct ProgressBoxRecord {
  size_t x;
  size_t y;
  size_t width;  // A whole number of steps.
  size_t height;
  size_t stepWidth;
  size_t filled = 0;
};

std::optional<ProgressBoxRecord>& ProgressBox() { return ModuleState<std::optional<ProgressBoxRecord>>(); }

void FillGraphicsRect(size_t x, size_t y, size_t width, size_t height, efi::BltPixel color) {
  efi::GraphicsOutput* screen = GraphicsOutputInterface();
  if (!Engine().graphicalPostActive || !screen || width == 0 || height == 0) return;
  screen->Blt(screen, &color, efi::BltOperation::VideoFill, 0, 0, x, y, width, height, 0);
}

void Draw(const ProgressBoxRecord& box) {
  const size_t frame = std::min({kFrameThickness, box.width, box.height});
  FillGraphicsRect(box.x, box.y, box.filled, box.height, kLightGray);
  FillGraphicsRect(box.x + box.filled, box.y, box.width - box.filled, box.height, kBackground);
  FillGraphicsRect(box.x, box.y, box.width, frame, kLightGray);
  FillGraphicsRect(box.x, box.y + box.height - frame, box.width, frame, kLightGray);
  FillGraphicsRect(box.x, box.y, frame, box.height, kLightGray);
  FillGraphicsRect(box.x + box.width - frame, box.y, frame, box.height, kLightGray);
}

}  // namespace

Status StartProgressBox(size_t x, size_t y, size_t width, size_t height, size_t steps) {
  if (steps == 0) return Status::InvalidParameter;
  const size_t stepWidth = width / steps;
  ProgressBox() = {.x = x, .y = y, .width = steps * stepWidth, .height = height, .stepWidth = stepWidth};
  return Status::Success;
}

Status AdvanceProgressBox() {
  std::optional<ProgressBoxRecord>& box = ProgressBox();
  if (!box) return Status::Unsupported;
  if (box->filled < box->width) {
    box->filled += box->stepWidth;
    Draw(*box);
  }
  return Status::Success;
}

}  // namespace engine
