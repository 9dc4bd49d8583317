// Deferred, coalesced notice of changes to elements: however often a notifier is marked during a pass of the event
// loop, its handler runs once, afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/ref.h"

namespace ui {

// An observer hears of every change that shares a bit with its mask.
enum class Change : uint8_t {
  X = 0x01,
  Y = 0x02,
  Width = 0x04,
  Height = 0x08,
  Content = 0x10,
  Size = Width | Height,
  BroughtToFront = Content | X,
  LaidOut = Content | Y,
};

constexpr Change operator|(Change a, Change b) { return Change(uint8_t(a) | uint8_t(b)); }
constexpr bool Intersects(Change a, Change b) { return (uint8_t(a) & uint8_t(b)) != 0; }

// Keep one as a member of whatever its handler uses, and hand it to CElement::AddObserver.
class CChangeNotifier : public Watchable {
 public:
  explicit CChangeNotifier(std::function<void()> onChanged) : onChanged_(std::move(onChanged)) {}

  void MarkChanged();

 private:
  friend void DeliverPendingNotifications();

  std::function<void()> onChanged_;
  bool pending_ = false;
};

// Runs the handlers of the marked notifiers, and of those that they mark in turn.
void DeliverPendingNotifications();

}  // namespace ui
