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

// The colours that a widget starts with, before its class and its style give it others. Until a theme says otherwise
// they are the plain ones: dark text, a white outline that the accent takes under the focus and the pointer, and a
// faint white fill.
inline constexpr Color kPlainTextColor = 0xff404040;
inline constexpr Color kPlainFillColor = WithAlpha(kWhite, 0x33);
inline constexpr Color kPlainDisabledFillColor = WithAlpha(kWhite, 0x0c);
// The plain orange of a progress bar and of the overlay panel's frame, the light grey under the panel's picture, and
// the dial's major ticks.
inline constexpr Color kPlainProgressColor = 0xfff08040;
inline constexpr Color kPlainPanelColor = 0xffefefef;
inline constexpr Color kPlainMajorTickColor = 0xffd06515;

// The parts that these widgets draw themselves, apart from their frame and text.
struct ProgressLineColors {
  Color track = kWhite;
  PerState<Color> bar = {.normal = kPlainProgressColor};
};

struct OverlayPanelColors {
  Color frame = kPlainProgressColor;
  Color ground = kPlainPanelColor;
};

struct DialColors {
  Color majorTick = kPlainMajorTickColor;
  Color minorTick = kPlainTextColor;
  Color number = kPlainTextColor;
};

struct WidgetColors {
  PerState<Color> text = {.normal = kPlainTextColor};
  PerState<Color> stroke = {.normal = kWhite, .focused = kAccentColor, .hover = kAccentColor};
  PerState<Color> fill = {.normal = kPlainFillColor,
                          .focused = kPlainFillColor,
                          .disabled = kPlainDisabledFillColor,
                          .hover = kPlainFillColor};
  ProgressLineColors progressLine;
  OverlayPanelColors overlayPanel;
  DialColors dial;
};

// For the widgets made from then on.
const WidgetColors& GetWidgetColors();
void SetWidgetColors(const WidgetColors& colors);

struct WidgetStyle {
  TextStyle text;
  ContainerMetrics metrics;
  bool autoWidth = false;
  bool autoHeight = false;

  PerState<Color> textColor = GetWidgetColors().text;
  PerState<Color> background;
  PerState<Color> stroke = GetWidgetColors().stroke;
  PerState<Color> fill = GetWidgetColors().fill;
  PerState<OptionalPicture> picture;
  PerState<OptionalPicture> icon;

  // Ignores an attribute that has no place here.
  void Apply(const AttributeRecord& record);
};

}  // namespace ui
