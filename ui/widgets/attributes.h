// The vocabulary of style tables: what can be set on a widget, and to which values.
//
//   constexpr AttributeRecord kTitle[] = {{Attribute::Width, 200}, {Attribute::TextAlign, Alignment::Center}};
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "uefi/guid.h"
#include "ui/geometry.h"
#include "ui/imaging/image.h"

namespace ui {

// A widget skips the attributes that mean nothing to it. Colours are ARGB, and 0 stands for "not given".
enum class Attribute : uint16_t {
  // Place and size.
  X = 301,
  Y = 302,
  Width = 303,
  Height = 304,
  PaddingX = 322,  // between the edges of the widget and its content, on both sides
  PaddingY = 323,
  AutoHeight = 330,
  AutoWidth = 331,
  AutoSize = 332,
  MinimumHeight = 402,  // static text
  Alpha = 329,

  // Keyboard.
  Interactive = 335,
  MarkLastFocused = 366,  // a container keeps its last focused widget marked while the focus is elsewhere
  ForwardKeys = 409,

  // Text.
  Font = 309,
  FontSize = 310,
  TextAlign = 312,
  TextVerticalAlign = 328,
  TextX = 333,
  TextInset = 334,  // extra room at the right of a drop-down list's text, at the left of a picker's
  TextColor = 305,
  FocusedTextColor = 314,
  DisabledTextColor = 315,
  HoverTextColor = 316,
  HoverFocusedTextColor = 317,
  MarkedTextColor = 1024,

  // Backgrounds.
  Background = 306,
  FocusedBackground = 336,
  HoverBackground = 337,
  HoverFocusedBackground = 338,
  DisabledBackground = 339,

  // The frame.
  FrameFill = 393,
  FrameStroke = 394,
  FrameGlow = 395,
  CornerRadius = 410,
  FrameInset = 411,
  StrokeColor = 1000,
  FocusedStrokeColor = 1001,
  DisabledStrokeColor = 1002,
  HoverStrokeColor = 1003,
  HoverFocusedStrokeColor = 1004,
  FillColor = 1005,
  FocusedFillColor = 1006,
  DisabledFillColor = 1007,
  HoverFillColor = 1008,
  HoverFocusedFillColor = 1009,

  // Pictures, stretched over the widget, and the icons of buttons and value rows.
  NormalPicture = 372,
  FocusedPicture = 373,
  DisabledPicture = 374,
  HoverPicture = 375,
  HoverFocusedPicture = 376,
  NormalIcon = 382,
  FocusedIcon = 383,
  HoverIcon = 384,
  HoverFocusedIcon = 385,
  DisabledIcon = 386,

  // Containers. Margins and spacings are in design pixels: the container scales them itself.
  ListDirection = 340,
  ListCrossExtent = 341,  // how much wider than itself a reorderable column lets its rows be
  MarginLeft = 342,       // grids, tiles and tree nodes
  MarginTop = 343,
  HorizontalSpacing = 344,
  VerticalSpacing = 345,
  ListStart = 346,  // lists
  ListSpacing = 347,
  ScrollBarColor = 412,
  Navigation = 353,    // pages
  TimerTicks = 354,    // pages: report a tick this often, in tenths of a second
  ClipChildren = 405,  // pages
  ActivateTabs = 388,  // horizontal lists: the arrow keys also activate the child they move to
  NoWrap = 400,        // horizontal lists
  GridMode = 407,

  // Buttons and value rows.
  FitToText = 349,
  IconSize = 350,
  TextWidth = 351,
  IconPlacement = 352,
  ActivateOnFocus = 392,
  TextBackground = 396,
  FocusedTextBackground = 397,
  ClickWithoutFocus = 399,  // report clicks although the button is not interactive
  ReportHover = 401,
  WrapText = 406,
  IndicatorPicture = 604,
  HoverIndicatorPicture = 605,

  // List boxes, alone or as the popup of a drop-down list. A row colour that is not given is the list's.
  FitRows = 390,
  CancelOnOutsideClick = 408,
  RowPadding = 413,  // room above and below the text of a row
  ListTextColor = 1010,
  ListBackground = 1011,
  ListFocusedTextColor = 1012,
  ListFocusedBackground = 1013,
  ListHoverTextColor = 1014,
  ListHoverBackground = 1015,
  RowTextColor = 1016,
  RowBackground = 1017,
  RowFocusedTextColor = 1018,
  RowFocusedBackground = 1019,
  RowHoverTextColor = 1020,
  RowHoverBackground = 1021,
  RowHoverFocusedTextColor = 1022,
  RowHoverFocusedBackground = 1023,
  PopupFillColor = 414,
  PopupStrokeColor = 415,

  // Drop-down lists. The pictures of the widget are those of its button.
  OpenUpwards = 391,  // the popup may open above the widget; on unless cleared
  ButtonHeight = 512,
  ButtonWidth = 513,

  // Edit boxes.
  CommitOnLeave = 355,

  // Check boxes.
  SwitchLabels = 398,
  CheckedColor = 416,  // of the switch that is drawn when no pictures are given
  UncheckedColor = 417,
  CheckedPicture = 549,
  UncheckedPicture = 550,
  DisabledCheckedPicture = 551,
  DisabledUncheckedPicture = 552,
  HoverFocusedCheckedPicture = 553,
  HoverFocusedUncheckedPicture = 554,
  HoverCheckedPicture = 555,
  HoverUncheckedPicture = 556,
  FocusedCheckedPicture = 557,
  FocusedUncheckedPicture = 558,

  // Tree nodes.
  Expandable = 348,
  ExpandedPicture = 599,
  CollapsedPicture = 600,
  ActionPicture = 602,
  HoverActionPicture = 603,

  // Date and time pickers.
  FieldWidth = 527,
  FieldHeight = 528,
  IncreasePicture = 582,
  HoverIncreasePicture = 584,
  FocusedIncreasePicture = 585,
  DecreasePicture = 586,
  HoverDecreasePicture = 588,
  FocusedDecreasePicture = 589,
  SetPicture = 590,
  HoverSetPicture = 592,
  FocusedSetPicture = 593,
  CancelPicture = 594,
  HoverCancelPicture = 596,
  FocusedCancelPicture = 597,

  // Dial gauges.
  StartAngle = 517,
  EndAngle = 518,
  FacePicture = 562,
  NeedlePicture = 563,
  SecondNeedlePicture = 564,

  // Graphs.
  FanPlot = 361,
  PlotX = 364,
  PlotY = 365,
  GraphOptions = 387,
  CurveColor = 389,

  // Labeled images.
  LabelX = 403,
  LabelY = 404,
};

enum class ListDirection : uint8_t { Column, Row };

// How the arrow keys move the focus among the children of a page.
enum class Navigation : uint8_t {
  Wrap,              // every arrow moves the focus, round and round
  Nested,            // every arrow moves the focus; at the ends a page inside another leaves the key to that one
  Row,               // Left and Right move it and leave at the ends; Tab goes round
  RowAboveOthers,    // Left and Right go round; Down leaves
  RowBelowOthers,    // Left and Right go round; Up leaves
  RowBetweenOthers,  // Left and Right go round; Up and Down leave
  ClosedRow,         // Left and Right move it and stop at the ends
  PassThrough,       // the enclosing container decides everything
  Cycle,             // Tab and every arrow go round: for the panels of a screen, or a list and its buttons
};

enum class GridMode : uint8_t {
  Row,          // Left, Right and Tab are left to the enclosing container
  Cycle,        // Left, Right and Tab go round the cells
  CycleArrows,  // Left and Right go round the cells
  PackRight,    // as CycleArrows, with the cells packed from the bottom right corner
};

enum class IconPlacement : uint8_t { None, Left, Right, Above };

enum class SwitchLabels : uint8_t { None, OnOff, PwmDc };

using OptionalPicture = std::optional<ImageSource>;

struct FanPlot;
struct GraphOptions;

// A number, flag, colour or enumerator, a picture, the name of a font file, or the data of a graph, which is not
// copied. Asking for a value as a type that it does not have gives that type's zero.
class AttributeValue {
 public:
  template <typename T>
  requires std::is_integral_v<T> || std::is_enum_v<T>
  constexpr AttributeValue(T number) : value_(static_cast<int64_t>(number)) {}
  constexpr AttributeValue(Picture picture) : value_(ImageSource(picture)) {}
  constexpr AttributeValue(const ImageSource& picture) : value_(picture) {}
  constexpr AttributeValue(const Guid& font) : value_(font) {}
  constexpr AttributeValue(const FanPlot* plot) : value_(plot) {}
  constexpr AttributeValue(const GraphOptions* options) : value_(options) {}

  constexpr int AsInt() const { return As<int>(); }
  constexpr bool AsBool() const { return As<bool>(); }
  constexpr Color AsColor() const { return As<Color>(); }
  constexpr OptionalPicture AsPicture() const { return Find<ImageSource>(); }
  constexpr std::optional<Guid> AsFont() const { return Find<Guid>(); }

  template <typename T>
  constexpr T As() const {
    using Stored = std::conditional_t<std::is_pointer_v<T>, T, int64_t>;
    return static_cast<T>(Find<Stored>().value_or(Stored{}));
  }

 private:
  template <typename T>
  constexpr std::optional<T> Find() const {
    const T* stored = std::get_if<T>(&value_);
    return stored ? std::optional(*stored) : std::nullopt;
  }

  std::variant<int64_t, ImageSource, Guid, const FanPlot*, const GraphOptions*> value_;
};

struct AttributeRecord {
  Attribute id;
  AttributeValue value;
};

using AttributeList = std::vector<AttributeRecord>;
using AttributeSpan = std::span<const AttributeRecord>;

// Style tables are written for a screen of 1024 x 768. This gives the record for the screen in use.
AttributeRecord ScaleToScreen(const AttributeRecord& record);

}  // namespace ui
