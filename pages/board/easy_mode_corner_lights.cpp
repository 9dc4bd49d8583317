#include "pages/board/easy_mode_corner_lights.h"

#include "pages/board/easy_mode_screen.h"
#include "ui/widgets/animated_image.h"

namespace pages::easy_mode {
namespace {

// Each light is a cycle of pictures.
struct CornerLight {
  Row row;
  Picture firstFrame;
};
constexpr CornerLight kCornerLights[] = {{Row::LowerCornerLight, Picture::LowerCornerLight},
                                         {Row::UpperCornerLight, Picture::UpperCornerLight}};
constexpr uint16_t kCornerLightFrames = 28;
constexpr ui::Size kCornerLightSize{370, 80};

constexpr PageLayoutEntry kCornerLayout[] = {
    {.id = Row::LowerCornerLight,
     .kind = WidgetKind::AnimatedImage,
     .place = {0, *kWholeScreen.height - kCornerLightSize.height, kCornerLightSize.width, kCornerLightSize.height}},
    {.id = Row::UpperCornerLight,
     .kind = WidgetKind::AnimatedImage,
     .place = {*kWholeScreen.width - kCornerLightSize.width, 0, kCornerLightSize.width, kCornerLightSize.height}},
};

}  // namespace

void AddCornerLights(PageItemNode& root) { AppendLayout(root, kCornerLayout); }

void StartCornerLights() {
  for (const auto& [row, firstFrame] : kCornerLights) {
    auto* light = Item(row).GetWidget<ui::CAnimatedImage>();
    if (!light) continue;
    light->SetFrameInterval(ui::FrameInterval::Steady);
    light->SetStepCallback([light, first = static_cast<uint16_t>(firstFrame)](uint64_t step) {
      light->SetStillPicture(ui::ImageSource(ui::kUiImageFile, first + step % kCornerLightFrames));
    });
    light->SetStillPicture(firstFrame);
    light->SetRunning(true);
  }
}

void StopCornerLights() {
  for (const CornerLight& corner : kCornerLights) {
    if (auto* light = Item(corner.row).GetWidget<ui::CAnimatedImage>()) light->SetRunning(false);
  }
}

}  // namespace pages::easy_mode
