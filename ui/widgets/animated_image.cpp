#include "ui/widgets/animated_image.h"

#include "resources/pictures/pictures.h"

namespace ui {
namespace {

constexpr int kDegreesPerStep = 24;
constexpr int kFullTurn = 360;

// Played from the last picture to the first.
struct FrameSet {
  Picture first;
  int count;

  ImageSource At(int frame) const {
    return {kUiImageFile, static_cast<uint16_t>(static_cast<int>(first) + count - 1 - frame % count)};
  }
};
constexpr FrameSet kFastFan = {Picture::FastFan, 6};
constexpr FrameSet kSlowFan = {Picture::SlowFan, 10};

constexpr uint32_t kQuickMs = 33;
constexpr uint32_t kSlowMs = 500;
constexpr uint32_t kSteadyMs = 62;

constexpr std::optional<uint32_t> MillisecondsOf(FrameInterval interval) {
  switch (interval) {
    case FrameInterval::FastFan:
    case FrameInterval::SlowFan:
    case FrameInterval::Quick:
    case FrameInterval::AlsoQuick:
      return kQuickMs;
    case FrameInterval::Slow:
      return kSlowMs;
    case FrameInterval::Steady:
      return kSteadyMs;
  }
  return std::nullopt;
}

}  // namespace

CAnimatedImage::CAnimatedImage(CElement& parent) : CWidget(parent), picture_(GetElement().AddChild()) {}

void CAnimatedImage::SetFrameInterval(FrameInterval interval) {
  const std::optional<uint32_t> milliseconds = MillisecondsOf(interval);
  if (!milliseconds) return;
  if (interval <= FrameInterval::SlowFan) slowFan_ = interval == FrameInterval::SlowFan;
  const uint32_t before = std::exchange(intervalMs_, *milliseconds);
  if (IsRunning() && intervalMs_ != before) StartTimer();
}

void CAnimatedImage::SetRunning(bool running) {
  steps_ = 0;
  if (running) {
    StartTimer();
  } else {
    timer_.Stop();
    angle_ = 0;
  }
  ShowFrame();
}

void CAnimatedImage::SetSpinningPicture(const OptionalPicture& picture) {
  spinningPicture_ = picture;
  ShowFrame();
}

void CAnimatedImage::SetStillPicture(const OptionalPicture& picture) {
  stillPicture_ = picture;
  ShowFrame();
}

void CAnimatedImage::SetSpinEnabled(bool enabled) {
  spinEnabled_ = enabled;
  ShowFrame();
}

void CAnimatedImage::Arrange() {
  const Size size = GetElement().GetSize();
  picture_.SetSize(size);
  picture_.SetPivot({size.width / 2, size.height / 2});
  ShowFrame();
}

void CAnimatedImage::StartTimer() {
  timer_.Start(intervalMs_, [this] { Step(); });
}

void CAnimatedImage::Step() {
  ++steps_;
  angle_ = (angle_ + kDegreesPerStep) % kFullTurn;
  frame_ = (frame_ + 1) % (slowFan_ ? kSlowFan : kFastFan).count;
  if (const auto callback = onStep_) callback(steps_);
  ShowFrame();
}

void CAnimatedImage::ShowFrame() {
  ShowPicture(picture_, spinningPicture_.value_or(stillPicture_.value_or((slowFan_ ? kSlowFan : kFastFan).At(frame_))));
  picture_.SetRotation(spinningPicture_ && spinEnabled_ ? angle_ : 0);
}

}  // namespace ui
