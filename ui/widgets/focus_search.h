// How containers find the child that an arrow key leads to.
#pragma once

#include <cstdint>

#include "ui/element.h"

namespace ui {

enum class Direction : uint8_t { Back, Forward };

// Left and Up go back.
constexpr Direction DirectionOf(KeyAction action) {
  return action == KeyAction::Left || action == KeyAction::Up ? Direction::Back : Direction::Forward;
}

// The nearest element that can take the focus among the siblings on that side of `child`, or under them.
inline CElement* FindFocusableBeside(const CElement& child, Direction direction) {
  return direction == Direction::Back ? CElement::FindPreviousFocusable(child.GetPreviousSibling())
                                      : CElement::FindNextFocusable(child.GetNextSibling());
}

// The first one that is met on entering `parent` in that direction.
inline CElement* FindFocusableWithin(const CElement& parent, Direction direction) {
  return direction == Direction::Back ? CElement::FindPreviousFocusable(parent.GetLastChild())
                                      : CElement::FindNextFocusable(parent.GetFirstChild());
}

// Beside `child`, going on from the other end after the last sibling.
inline CElement* FindFocusableAround(const CElement& child, Direction direction) {
  CElement* beside = FindFocusableBeside(child, direction);
  return beside || !child.GetParent() ? beside : FindFocusableWithin(*child.GetParent(), direction);
}

// The child of `parent` that is `element` or holds it; null if it lies elsewhere.
inline CElement* FindChildHolding(const CElement& parent, CElement* element) {
  while (element && element->GetParent() != &parent) element = element->GetParent();
  return element;
}

}  // namespace ui
