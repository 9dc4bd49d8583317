// Points, sizes, rectangles and colours, all in whole pixels.
#pragma once

#include <algorithm>
#include <cstdint>

namespace ui {

struct Point {
  int x = 0;
  int y = 0;

  constexpr Point operator+(Point other) const { return {x + other.x, y + other.y}; }
  constexpr Point operator-(Point other) const { return {x - other.x, y - other.y}; }
  constexpr Point operator-() const { return {-x, -y}; }
  bool operator==(const Point&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;

  constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }
  bool operator==(const Size&) const = default;
};

// The right and bottom edges lie outside: rectangles that only touch do not overlap.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static constexpr Rect At(Point origin, Size size) {
    return {origin.x, origin.y, origin.x + size.width, origin.y + size.height};
  }
  static constexpr Rect Of(Size size) { return At({}, size); }

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr Point Origin() const { return {left, top}; }
  constexpr Size GetSize() const { return {Width(), Height()}; }
  constexpr bool IsEmpty() const { return left >= right || top >= bottom; }

  constexpr bool Contains(Point point) const {
    return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
  }
  constexpr bool Contains(const Rect& other) const {
    return left <= other.left && top <= other.top && other.right <= right && other.bottom <= bottom;
  }
  constexpr bool Overlaps(const Rect& other) const { return !Intersection(other).IsEmpty(); }

  constexpr Rect Moved(Point by) const { return {left + by.x, top + by.y, right + by.x, bottom + by.y}; }
  constexpr Rect Grown(int by) const { return {left - by, top - by, right + by, bottom + by}; }
  constexpr Rect Intersection(const Rect& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  constexpr Rect Union(const Rect& other) const {
    if (IsEmpty()) return other;
    if (other.IsEmpty()) return *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }

  bool operator==(const Rect&) const = default;
};

enum class Alignment : uint8_t { Start, Center, End, None };

// 0xAARRGGBB, not premultiplied.
using Color = uint32_t;

inline constexpr Color kTransparent = 0;
inline constexpr Color kBlack = 0xff000000;
inline constexpr Color kWhite = 0xffffffff;
inline constexpr uint8_t kOpaque = 0xff;

constexpr uint8_t AlphaOf(Color color) { return color >> 24; }
constexpr Color WithAlpha(Color color, uint8_t alpha) { return (color & 0x00ffffff) | Color{alpha} << 24; }

}  // namespace ui
