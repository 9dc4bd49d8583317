// A picture that moves in steps. It shows the spinning picture if it has one, else the still one, else the frames of a
// turning fan.
#pragma once

#include "ui/timer.h"
#include "ui/widgets/widget.h"

namespace ui {

// The mode numbers that the pages give; any other number leaves the interval as it is.
enum class FrameInterval : uint8_t {
  FastFan = 0,    // 33 ms, and the fan has six frames
  SlowFan = 1,    // 33 ms, and the fan has ten
  Quick = 2,      // 33 ms
  AlsoQuick = 3,  // the same
  Slow = 4,       // 500 ms
  Steady = 5,     // 62 ms
};

class CAnimatedImage final : public CWidget {
 public:
  explicit CAnimatedImage(CElement& parent);

  void SetFrameInterval(FrameInterval interval);
  // The count of steps starts again. A spinning picture comes to rest upright.
  void SetRunning(bool running);
  bool IsRunning() const { return timer_.IsRunning(); }

  void SetSpinningPicture(const OptionalPicture& picture);
  void SetStillPicture(const OptionalPicture& picture);
  void SetSpinEnabled(bool enabled);
  // Is told the number of steps since the start, and may choose the next picture.
  void SetStepCallback(std::function<void(uint64_t count)> callback) { onStep_ = std::move(callback); }

  CElement& GetInnerContainer() override { return GetElement(); }

 private:
  void Arrange() override;
  void StartTimer();
  void Step();
  void ShowFrame();

  CElement& picture_;
  CTimer timer_{*this};
  uint32_t intervalMs_ = 50;
  OptionalPicture spinningPicture_;
  OptionalPicture stillPicture_;
  std::function<void(uint64_t count)> onStep_;
  uint64_t steps_ = 0;
  int angle_ = 0;
  int frame_ = 0;
  bool slowFan_ = false;
  bool spinEnabled_ = true;
};

}  // namespace ui
