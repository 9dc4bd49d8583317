// What every widget remembers of its attributes. Each class uses the part that it has a use for.
#pragma once

#include <optional>

#include "ui/widgets/attributes.h"
#include "ui/widgets/palette.h"
#include "ui/widgets/visual_state.h"

namespace ui {

struct TextStyle {
  static constexpr int kDefaultSize = 20;  // in design pixels

  std::optional<Guid> font;
  int size = 0;
  // Where nothing is given, the class of the widget decides.
  std::optional<Alignment> align;
  std::optional<Alignment> verticalAlign;
  int x = 0;
  int inset = 0;

  int SizeOrDefault() const;
};

// In design pixels.
struct ContainerMetrics {
  std::optional<ListDirection> direction;
  int crossExtent = 0;
  Point margin;
  Point spacing;
  int listStart = 0;
  int listSpacing = 0;
};

struct WidgetStyle {
  TextStyle text;
  ContainerMetrics metrics;
  bool autoWidth = false;
  bool autoHeight = false;

  PerState<Color> textColor = {.normal = kTextColor, .disabled = kDisabledTextColor};
  PerState<Color> background;
  PerState<Color> stroke;
  PerState<Color> fill;
  PerState<OptionalPicture> picture;
  PerState<OptionalPicture> icon;

  // Ignores an attribute that has no place here.
  void Apply(const AttributeRecord& record);
};

}  // namespace ui
