// The states that a widget can look different in, and a colour or picture for each of them.
#pragma once

#include <cstdint>

namespace ui {

enum class VisualState : uint8_t { Normal, Focused, Disabled, Hover, HoverFocused };

// A state that has been given nothing (0, or no picture) borrows from the one nearest to it.
template <typename T>
struct PerState {
  T normal{};
  T focused{};
  T disabled{};
  T hover{};
  T hoverFocused{};

  constexpr const T& For(VisualState state) const {
    switch (state) {
      case VisualState::Focused:
        return Either(focused, normal);
      case VisualState::Disabled:
        return Either(disabled, normal);
      case VisualState::Hover:
        return Either(hover, normal);
      case VisualState::HoverFocused:
        return Either(hoverFocused, Either(focused, Either(hover, normal)));
      case VisualState::Normal:
        break;
    }
    return normal;
  }

 private:
  static constexpr const T& Either(const T& preferred, const T& other) { return preferred ? preferred : other; }
};

}  // namespace ui
