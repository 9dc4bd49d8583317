/*
 * Builds one page that shows the widgets side by side, for looking at and trying out. BuildGallery
 * creates the page and passes it to one helper per area; these go through Add, With and AddText,
 * so widgets are set up in the same order. Positions are fixed pixel values chosen to fit
 * together, so moving or growing one area means checking its neighbours. Widgets that can be
 * operated get a callback that logs their activations under a short name.
 */
#include "tests/ui/widgets/gallery.h"

#include "resources/pictures/pictures.h"
#include "uefi/log.h"
#include "ui/widgets/animated_image.h"
#include "ui/widgets/animated_list_container.h"
#include "ui/widgets/auto_layout_container.h"
#include "ui/widgets/background_panel.h"
#include "ui/widgets/check_box.h"
#include "ui/widgets/clock_widget.h"
#include "ui/widgets/date_time_picker.h"
#include "ui/widgets/dial_gauge.h"
#include "ui/widgets/drop_down_list.h"
#include "ui/widgets/dual_view_button.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/fan_curve_graph.h"
#include "ui/widgets/grid_container.h"
#include "ui/widgets/horizontal_list_container.h"
#include "ui/widgets/labeled_image.h"
#include "ui/widgets/labeled_value_control.h"
#include "ui/widgets/mini_graph.h"
#include "ui/widgets/page_container.h"
#include "ui/widgets/progress_line.h"
#include "ui/widgets/scroll_container.h"
#include "ui/widgets/sliding_image.h"
#include "ui/widgets/text_area.h"
#include "ui/widgets/tree_node_container.h"
#include "ui/widgets/vertical_list_container.h"

namespace ui {
namespace {

using Attributes = std::initializer_list<AttributeRecord>;

constexpr Color kPaper = 0xff11171f;
constexpr Color kPanel = 0xff171f29;
constexpr AttributeRecord kInteractive = {Attribute::Interactive, true};
constexpr AttributeRecord kOnPanel = {Attribute::Background, kPanel};
// A fixed moment, so the date and time pickers start with the same value at each run.
constexpr efi::Time kMoment = {.year = 2024, .month = 2, .day = 28, .hour = 9, .minute = 5, .second = 30};

// The caller's attributes go in last and can therefore override the position, size and font size
// set here. The widget serves as its own item, so T has to be usable as a WidgetItem. The parent
// owns the widget; the reference is good for as long as it stays in the tree.
template <typename T>
T& Add(CElement& parent, Point position, Size size, Attributes attributes = {}) {
  T& widget = parent.Add<T>();
  widget.ApplyAttributes({{Attribute::X, position.x}, {Attribute::Y, position.y}, {Attribute::FontSize, 14}});
  widget.ApplyAttributes({{Attribute::Width, size.width}, {Attribute::Height, size.height}});
  widget.ApplyAttributes(attributes);
  widget.SetItem(&widget);
  widget.SetEnableState(EnableState::Normal);
  widget.RegisterFocus();
  return widget;
}

// Domain and kind go in before the value, so that the value arrives when its limits or options are
// already known. Returns the same widget, which lets calls nest around Add.
template <typename T>
T& With(T& widget, ValueKind kind, WidgetValue value, ValueDomainRecord domain = {}) {
  widget.SetValueDomain(std::move(domain));
  widget.SetValueKind(kind);
  widget.SetValue(std::move(value));
  return widget;
}

template <typename T>
T& AddText(CElement& parent, Point position, Size size, std::u16string text, Attributes attributes = {}) {
  return With(Add<T>(parent, position, size, attributes), ValueKind::Text, std::move(text));
}

CButton& AddButton(CElement& parent, Point position, Size size, std::u16string text) {
  return AddText<CButton>(parent, position, size, std::move(text),
                          {{Attribute::FrameFill, true}, {Attribute::FrameStroke, true}});
}

// The callback keeps the pointer `name` and not a copy, so pass a literal or something that
// outlives the widget.
void LogActivations(CWidget& widget, const char* name) {
  widget.SetCallback([&widget, name](WidgetItem*, WidgetEvent& event) {
    if (event.code != ItemEvent::Activated) return;
    // A value without a text form logs as empty. An item order is appended id by id, each with a
    // comma: 1, 0, 2 gives "1,0,2,".
    std::u16string text = FormatValueAsText(event.value, widget.GetValueKind()).value_or(u"");
    if (const auto* order = std::get_if<ItemOrder>(&event.value)) {
      for (const uint16_t id : *order) text += FormatDecimal(id) + u',';
    }
    Log("gallery: {} {}", name, text);
  });
}

// One column of the widgets that take input, each put into the same state.
void AddStateColumn(CElement& page, int x, std::u16string title, void (*enterState)(CWidget&)) {
  const Size size = {156, 32};
  int y = 44;
  // Moves down one row per call, so the first widget is at 44 + 32 = 76. The title uses `y` before
  // any call and fills the gap from 52 to 76.
  const auto next = [&] { return Point{x, y += size.height}; };
  AddText<CStaticText>(page, {x + 4, y + 8}, {size.width, 24}, std::move(title),
                       {{Attribute::TextColor, kAccentColor}});
  const OptionList options = {{u"Auto", u"Enabled", u"Disabled"}};
  // The braces guarantee evaluation from left to right, which the positions depend on. The second
  // dual view button and the progress line read `y` without calling next(), and so share the row
  // that the first such button opened at 268. That row ends at 300, above the lists at 316.
  CWidget* const widgets[] = {
      &AddButton(page, next(), size, u"Button"),
      &With(Add<CCheckBox>(page, next(), size, {kInteractive}), ValueKind::Boolean, uint64_t{1}),
      &With(Add<CEditBox>(page, next(), size, {kInteractive}), ValueKind::Password, u"secret", TextLimits{0, 20}),
      &With(Add<CDropDownList>(page, next(), size, {kInteractive}), ValueKind::Option, uint64_t{1}, options),
      &With(Add<CTimePicker>(page, next(), size, {kInteractive}), ValueKind::Time, kMoment),
      &AddText<CLabeledValueControl>(page, next(), size, u"Favourite",
                                     {{Attribute::FocusedBackground, kFocusWashColor}}),
      &Add<CDualViewButton>(page, next() + Point{4, 4}, {18, 18}, {kInteractive}),
      &With(Add<CDualViewButton>(page, {x + 30, y + 4}, {18, 18}, {kInteractive}), ValueKind::Boolean, uint64_t{1}),
      &With(Add<CProgressLine>(page, {x + 58, y + 9}, {95, 8}), ValueKind::None, Progress{2, 3}),
  };
  // Runs after the whole column has its values, so a state such as Disabled is the last thing
  // applied.
  for (CWidget* widget : widgets) enterState(*widget);
}

// Fills the space right of the state columns, the last of which ends at 518 + 156 = 674. The two
// edit boxes with the gap between them, 130 + 6 + 130, are as wide as the date picker below.
void AddEntryWidgets(CElement& page) {
  const Size size = {266, 32};
  const AttributeRecord commits = {Attribute::CommitOnLeave, true};
  LogActivations(With(Add<CEditBox>(page, {700, 76}, {130, 32}, {kInteractive, commits}), ValueKind::Unsigned8,
                      uint64_t{42}, NumberRange{0, 255}),
                 "number");
  LogActivations(With(Add<CEditBox>(page, {836, 76}, {130, 32}, {kInteractive, commits}), ValueKind::Text, u"Name",
                      TextLimits{0, 12}),
                 "text");
  LogActivations(With(Add<CDatePicker>(page, {700, 108}, size, {kInteractive}), ValueKind::Date, kMoment), "date");
  With(Add<CTextArea>(page, {700, 216}, {266, 88}, {kInteractive}), ValueKind::Text, u"A text area\nof two lines",
       TextLimits{0, 200});
}

// The strip along the top. The thin panel at the end is a line from x 20 to 1004 that separates it
// from the columns.
void AddPictures(CElement& page) {
  LogActivations(Add<CClock>(page, {20, 8}, {170, 32}), "clock");
  Add<CStateImageView>(page, {220, 8}, {31, 31}, {{Attribute::NormalPicture, Picture::StillFan}});
  Add<CAnimatedImage>(page, {260, 8}, {31, 31}).SetRunning(true);
  Add<CSlidingImage>(page, {300, 8}, {31, 31}, {{Attribute::NormalPicture, Picture::SlowFan}});
  With(Add<CLabeledImage>(page, {340, 12}, {40, 24}, {{Attribute::Background, kSelectionColor}}), ValueKind::Indicator,
       u"16");
  Add<CBackgroundPanel>(page, {20, 44}, {984, 3}, {{Attribute::TextColor, kOutlineColor}});
}

// Turns a curve in percent into pixels of a plot of the given size. The y axis is flipped because
// pixels count downwards: in 180 x 100, the point (75, 85) becomes (135, 15). Multiplying before
// dividing keeps the integer result from collapsing to 0.
FanPlot MakeFanPlot(Size size) {
  const PlotCurve percentages = {{{0, 20}, {30, 30}, {55, 50}, {75, 85}, {100, 100}}};
  FanPlot plot = {.preset = FanPreset::Manual};
  for (size_t i = 0; i < percentages.size(); ++i) {
    plot[FanPreset::Manual][i] = {percentages[i].x * size.width / 100, (100 - percentages[i].y) * size.height / 100};
  }
  return plot;
}

void AddGraphs(CElement& page) {
  const Attributes plotted = {kOnPanel, {Attribute::PlotX, 10}, {Attribute::PlotY, 10}};
  auto& graph = Add<CFanCurveGraph>(page, {20, 490}, {515, 266}, plotted);
  // Asks the graph for its plot size, so this has to follow the attributes that place the plot.
  // The small graph gets its size by hand: 200 x 120 less a margin of 10 on each side is 180 x
  // 100.
  graph.SetFanPlot(MakeFanPlot(graph.GetPlotSize()));
  LogActivations(graph, "curve");
  Add<CMiniGraph>(page, {550, 490}, {200, 120}, plotted).SetFanPlot(MakeFanPlot({180, 100}));
  auto& history = Add<CMiniGraph>(page, {550, 620}, {200, 80}, {kOnPanel});
  // A triangle wave: 70 at i = 0, down to 30 at i = 40, and back up to 70 at i = 80.
  for (int i = 0; i < 200; ++i) history.AppendSample(30 + std::abs(i % 80 - 40));
  // The end angle is written as 420 and not 60, so that it stays above the start and the span is
  // 300.
  With(Add<CDialGauge>(page, {780, 490}, {200, 200}, {{Attribute::StartAngle, 120}, {Attribute::EndAngle, 420}}),
       ValueKind::Unsigned16, uint64_t{600});
}

void AddLists(CElement& page) {
  const Size size = {156, 160};
  auto& order = Add<CScrollContainer>(page, {20, 316}, size, {kOnPanel});
  // Six buttons of 32 need 192 pixels in a container 160 high, so there is something to scroll.
  // Their positions are left empty, as the container arranges them.
  for (int id = 0; id < 6; ++id) AddButton(order.GetInnerContainer(), {}, {146, 32}, u"Drive " + FormatDecimal(id));
  // Names one id per button added above; change the two together.
  LogActivations(With(order, ValueKind::Order, ItemOrder{0, 1, 2, 3, 4, 5}), "order");

  With(Add<CListBox>(page, {186, 316}, size, {kInteractive}), ValueKind::Option, uint64_t{1},
       OptionList{{u"First", u"Second", u"Third", u"Fourth"}});

  CElement& rows = Add<CVerticalListContainer>(page, {352, 316}, size, {kOnPanel}).GetInnerContainer();
  auto& tree = AddText<CTreeNodeContainer>(rows, {}, {156, 30}, u"Tree",
                                           {kInteractive,
                                            {Attribute::Expandable, true},
                                            {Attribute::ExpandedPicture, Picture::TreeExpanded},
                                            {Attribute::CollapsedPicture, Picture::TreeCollapsed}});
  // Goes into the tree node's inner container, which makes it a child of "Tree" and not another
  // row of the list.
  AddText<CTreeNodeContainer>(tree.GetInnerContainer(), {}, {156, 30}, u"Leaf",
                              {kInteractive,
                               {Attribute::ActionPicture, Picture::AddMark},
                               {Attribute::HoverActionPicture, Picture::AddMarkHover}});
  tree.Expand();
  CElement& cells = Add<CGridContainer>(rows, {}, {156, 32}).GetInnerContainer();
  for (const char16_t* text : {u"Grid", u"Cell"}) AddButton(cells, {}, {76, 32}, text);
  AddText<CListItem>(rows, {}, {156, 24}, u"List item", {kInteractive});
}

void AddContainers(CElement& page) {
  // Three tiles of 52 fill the width of 156 exactly, so without gaps the seven take three rows,
  // 156 of the 160 pixels of height.
  CElement& tiles = Add<CAutoLayoutContainer>(page, {518, 316}, {156, 160}, {kOnPanel}).GetInnerContainer();
  for (int number = 1; number <= 7; ++number) AddButton(tiles, {}, {52, 52}, FormatDecimal(number));

  // Nests one page in another: the tabs take the top 32 pixels, and the inner page starts at 40
  // and ends at 72, the height of the frame.
  CElement& frame = Add<CVelmoraSetupPageContainer>(page, {700, 316}, {266, 72}, {kOnPanel}).GetInnerContainer();
  CElement& tabs = Add<CHorizontalListContainer>(frame, {}, {266, 32}).GetInnerContainer();
  for (const char16_t* text : {u"Main", u"Boot", u"Exit"}) AddButton(tabs, {}, {80, 32}, text);
  CElement& dialog = Add<CScrollablePageContainer>(frame, {0, 40}, {266, 32}).GetInnerContainer();
  AddText<CStaticText>(dialog, {8, 4}, {250, 24}, u"A page within a page");

  AddText<CStaticText>(page, {700, 400}, {266, 24}, u"Touch this corner", {{Attribute::TextAlign, Alignment::End}});
  // Starts at the same corner as the label above and covers its area when fully shown.
  CElement& drawer = Add<CAnimatedListContainer>(page, {700, 400}, {266, 76}, {kOnPanel}).GetInnerContainer();
  for (const char16_t* text : {u"One", u"Two"}) AddButton(drawer, {}, {80, 76}, text);
}

}  // namespace

// The parent owns the returned page. The fixed positions reach x 1004 and y 756, so the parent has
// to be at least that large to show everything, though the page itself takes whatever size the
// parent has.
CElement& BuildGallery(CElement& parent) {
  SetWidgetColors(kScreenColors);
  // Has to be a named variable: it lives until the function returns and so spans all the additions
  // below, where a temporary would end on this line.
  const LayoutBatch batch;
  CElement& page = Add<CPageContainer>(parent, {}, parent.GetSize(), {{Attribute::Background, kPaper}}).GetElement();
  AddEntryWidgets(page);
  AddPictures(page);
  AddStateColumn(page, 20, u"Normal", [](CWidget&) {});
  // Calls the handler directly instead of moving a pointer, as the next column does for the focus.
  // That way a whole column can look hovered or focused at once, which real input could not bring
  // about.
  AddStateColumn(page, 186, u"Hovered", [](CWidget& widget) { widget.OnPointerEnter({}); });
  AddStateColumn(page, 352, u"Focused", [](CWidget& widget) { widget.OnFocusIn(); });
  AddStateColumn(page, 518, u"Disabled", [](CWidget& widget) { widget.SetEnableState(EnableState::Disabled); });
  AddLists(page);
  AddContainers(page);
  AddGraphs(page);
  return page;
}

}  // namespace ui
