// The kinds of widget that a layout table can ask for.
#pragma once

#include <cstdint>

namespace ui {

enum class WidgetKind : uint16_t {
  None = 0,

  StaticText = 1001,
  Button,
  CheckBox,
  ListBox,
  StateImage,
  EditBox,
  PlainElement,  // a bare element of the size of the screen, without a control
  DropDownList,
  DialGauge,
  DatePicker,
  TimePicker,
  ProgressLine,
  ListItem,
  TextArea,
  Clock,
  MiniGraph,
  LabeledImage,
  BackgroundPanel,
  AnimatedImage,
  SlidingImage,
  DualViewButton,
  LabeledValue,

  Page = 2001,
  VerticalList,
  HorizontalList,
  Grid,
  AnimatedList,
  AutoLayout,
  ScrollList,
  TreeNode,
  FanCurveGraph,
  ScrollablePage,
  SetupPage,
};

}  // namespace ui
