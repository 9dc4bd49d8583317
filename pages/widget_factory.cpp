#include "pages/widget_factory.h"

#include "ui/screen_scale.h"
#include "ui/widgets/animated_image.h"
#include "ui/widgets/animated_list_container.h"
#include "ui/widgets/auto_layout_container.h"
#include "ui/widgets/background_panel.h"
#include "ui/widgets/button.h"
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
#include "ui/widgets/list_box.h"
#include "ui/widgets/list_item.h"
#include "ui/widgets/mini_graph.h"
#include "ui/widgets/page_container.h"
#include "ui/widgets/progress_line.h"
#include "ui/widgets/scroll_container.h"
#include "ui/widgets/sliding_image.h"
#include "ui/widgets/state_image_view.h"
#include "ui/widgets/static_text.h"
#include "ui/widgets/text_area.h"
#include "ui/widgets/tree_node_container.h"
#include "ui/widgets/vertical_list_container.h"

namespace pages {
namespace {

using ui::WidgetKind;

template <typename Widget>
ui::CElement& Create(ui::CElement& parent) {
  return parent.Add<Widget>().GetElement();
}

ui::CElement& CreatePlainElement(ui::CElement& parent) {
  ui::CElement& element = parent.AddChild();
  element.SetSize(ui::GetScreenSize());
  return element;
}

enum class Focus : bool { No, Yes };

struct WidgetClass {
  WidgetKind kind;
  ui::CElement& (*create)(ui::CElement& parent);
  Focus focus = Focus::No;
};

constexpr WidgetClass kClasses[] = {
    {WidgetKind::PlainElement, CreatePlainElement},
    {WidgetKind::StaticText, Create<ui::CStaticText>},
    {WidgetKind::Button, Create<ui::CButton>, Focus::Yes},
    {WidgetKind::CheckBox, Create<ui::CCheckBox>, Focus::Yes},
    {WidgetKind::ListBox, Create<ui::CListBox>, Focus::Yes},
    {WidgetKind::StateImage, Create<ui::CStateImageView>},
    {WidgetKind::EditBox, Create<ui::CEditBox>, Focus::Yes},
    {WidgetKind::DropDownList, Create<ui::CDropDownList>, Focus::Yes},
    {WidgetKind::DialGauge, Create<ui::CDialGauge>},
    {WidgetKind::DatePicker, Create<ui::CDatePicker>, Focus::Yes},
    {WidgetKind::TimePicker, Create<ui::CTimePicker>, Focus::Yes},
    {WidgetKind::ProgressLine, Create<ui::CProgressLine>},
    {WidgetKind::ListItem, Create<ui::CListItem>, Focus::Yes},
    {WidgetKind::TextArea, Create<ui::CTextArea>, Focus::Yes},
    {WidgetKind::Clock, Create<ui::CClock>, Focus::Yes},
    {WidgetKind::MiniGraph, Create<ui::CMiniGraph>},
    {WidgetKind::LabeledImage, Create<ui::CLabeledImage>},
    {WidgetKind::BackgroundPanel, Create<ui::CBackgroundPanel>},
    {WidgetKind::AnimatedImage, Create<ui::CAnimatedImage>},
    {WidgetKind::SlidingImage, Create<ui::CSlidingImage>},
    {WidgetKind::DualViewButton, Create<ui::CDualViewButton>, Focus::Yes},
    {WidgetKind::LabeledValue, Create<ui::CLabeledValueControl>, Focus::Yes},
    {WidgetKind::Page, Create<ui::CPageContainer>},
    {WidgetKind::VerticalList, Create<ui::CVerticalListContainer>},
    {WidgetKind::HorizontalList, Create<ui::CHorizontalListContainer>},
    {WidgetKind::Grid, Create<ui::CGridContainer>},
    {WidgetKind::AnimatedList, Create<ui::CAnimatedListContainer>},
    {WidgetKind::AutoLayout, Create<ui::CAutoLayoutContainer>},
    {WidgetKind::ScrollList, Create<ui::CScrollContainer>},
    {WidgetKind::TreeNode, Create<ui::CTreeNodeContainer>, Focus::Yes},
    {WidgetKind::FanCurveGraph, Create<ui::CFanCurveGraph>},
    {WidgetKind::ScrollablePage, Create<ui::CScrollablePageContainer>},
    {WidgetKind::SetupPage, Create<ui::CVelmoraSetupPageContainer>},
};

const WidgetClass& ClassOf(WidgetKind kind) {
  for (const WidgetClass& widgetClass : kClasses) {
    if (widgetClass.kind == kind) return widgetClass;
  }
  return kClasses[0];
}

}  // namespace

ui::CElement& CreateWidgetForItem(WidgetKind kind, ui::CElement& parent) { return ClassOf(kind).create(parent); }

bool TakesFocus(WidgetKind kind) { return ClassOf(kind).focus == Focus::Yes; }

}  // namespace pages
