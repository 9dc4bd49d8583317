// An animation is a value that runs from 0 to 1 in a given time, advanced on every pass of the event loop. It stops
// when it is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/ref.h"

namespace ui {

class CControl;
class CElement;

using Easing = double (*)(double progress);

inline double EaseLinear(double t) { return t; }
inline double EaseOutQuad(double t) { return t * (2 - t); }
inline double EaseInCubic(double t) { return t * t * t; }

// The whole number that lies `value` of the way from `from` to `to`.
inline int Interpolate(int from, int to, double value) { return static_cast<int>((to - from) * value + from); }

enum class Repeat : uint8_t { Once, Loop, PingPong };

struct AnimationSettings {
  uint32_t durationMs = 0;
  // Nothing is reported before the delay of a run is over.
  uint32_t delayMs = 0;
  Easing easing = EaseLinear;
  Repeat repeat = Repeat::Once;
  bool reversed = false;
  // Times since the start, ascending. Each is reported once, in the first pass that has reached it.
  std::vector<uint32_t> keyframesMs;

  // A callback may stop, restart or destroy the animation.
  std::function<void()> onStart;
  // Gets the eased progress; the last step of a run is exactly its end.
  std::function<void(double value)> onStep;
  // After the last step of every run.
  std::function<void()> onFinish;
  std::function<void(size_t index)> onKeyframe;
};

class CAnimation : public Watchable {
 public:
  explicit CAnimation(AnimationSettings settings) : settings_(std::move(settings)) {}
  // For an animation that is a member of `owner`, which then stays alive while a callback runs.
  CAnimation(const CControl& owner, AnimationSettings settings);

  AnimationSettings& Settings() { return settings_; }

  // Starts from the beginning, also when it is running.
  void Start();
  // Halts where it is, without a last step; Resume goes on from there.
  void Stop();
  void Resume();
  bool IsRunning() const { return state_ == State::Running; }
  // Before easing.
  double GetProgress() const { return progress_; }

 private:
  friend class CAnimationManager;

  enum class State : uint8_t { Idle, Running, Paused };

  void Run();
  void Advance(uint64_t now);
  // Returns false when the callback has stopped, restarted or destroyed the animation.
  template <typename Callback, typename... Args>
  bool Report(Callback callback, Args... args);

  CElement* owner_ = nullptr;
  AnimationSettings settings_;
  State state_ = State::Idle;
  uint64_t startMs_ = 0;
  uint64_t pausedAtMs_ = 0;
  double progress_ = 0;
  size_t nextKeyframe_ = 0;
  uint32_t generation_ = 0;
  bool listed_ = false;
};

class CAnimationManager {
 public:
  // Advances every running animation to the present.
  void AnimateAll();
  size_t CountRunning() const;

 private:
  friend class CAnimation;

  std::vector<WeakRef<CAnimation>> animations_;
};

CAnimationManager& GetAnimationManager();

}  // namespace ui
