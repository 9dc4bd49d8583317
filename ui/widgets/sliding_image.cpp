#include "ui/widgets/sliding_image.h"

namespace ui {
namespace {

constexpr uint32_t kSlideMs = 400;

}  // namespace

CSlidingImage::CSlidingImage(CElement& parent)
    : CWidget(parent),
      back_(GetContent().AddChild()),
      front_(GetContent().AddChild()),
      slide_(*this, {.durationMs = kSlideMs, .onStep = [this](double progress) { ShowProgress(progress); }}) {
  back_.SetShowPicture(true);
}

void CSlidingImage::OnAttributesApplied() {
  if (const OptionalPicture picture = Style().picture.normal) SetImageId(*picture);
}

void CSlidingImage::SetImageId(const ImageSource& picture) {
  const Ref<Image> old = front_.GetImage();
  Style().picture.normal = picture;
  ShowPicture(front_, picture);
  if (old != front_.GetImage()) back_.SetImage(old);
}

void CSlidingImage::StartSlide() {
  ShowProgress(0);
  slide_.Start();
}

void CSlidingImage::Arrange() {
  back_.SetSize(GetContent().GetSize());
  ShowProgress(IsSliding() ? slide_.GetProgress() : 1);
}

void CSlidingImage::ShowProgress(double progress) {
  const Size size = GetContent().GetSize();
  front_.SetX(grows_ ? 0 : Interpolate(size.width, 0, progress));
  front_.SetSize({grows_ ? Interpolate(0, size.width, progress) : size.width, size.height});
  back_.SetAlpha(static_cast<uint8_t>(Interpolate(kOpaque, 0, progress)));
  back_.SetVisible(!grows_ && progress < 1);
}

void CSlidingImage::OnClick(const PointerEvent&) {
  if (IsEnabled() && GetItem()) Report(ItemEvent::Activated);
}

}  // namespace ui
