// What controls are told: pointer events, key actions and the events that widgets send each other.
#pragma once

#include <cstdint>

#include "engine/hooks/key_action.h"

namespace ui {

class CElement;

using engine::KeyAction;

struct PointerEvent {
  // Relative to the element that the event was first sent to, also after it has bubbled.
  int x = 0;
  int y = 0;
  // The element under the pointer; null when there is none.
  CElement* target = nullptr;
};

enum class UiEvent : uint32_t {
  // Keys that a widget leaves to its container.
  Left = 0x9006,
  Right = 0x9007,
  Up = 0x9008,
  Down = 0x9009,
  Tab = 0x900D,
  PageUp = 0x9010,
  PageDown = 0x9011,
  Home = 0x9012,
  End = 0x9013,

  KeepFocusVisible = 0x900C,
  CollapseAll = 0x900E,
  ExpandAll = 0x900F,

  FocusIn = 0x10001,
  FocusOut = 0x10002,
  PointerEnter = 0x10003,
  PointerLeave = 0x10004,
};

}  // namespace ui
