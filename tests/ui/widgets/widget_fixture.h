// Places widgets as a page would, and keeps what they report.
#pragma once

#include <algorithm>

#include "resources/pictures/pictures.h"
#include "tests/ui/ui_fixture.h"
#include "tests/ui/widgets/gallery.h"
#include "ui/focus_manager.h"
#include "ui/imaging/image_cache.h"
#include "ui/widgets/page_container.h"
#include "ui/widgets/widget_host.h"

namespace ui {

struct FakeWidgetHost : IWidgetHost {
  void ReportInvalidRange(WidgetItem*) override { ++complaints; }
  void ReportLineLimit() override { ++lineLimits; }
  void RefreshFirstStateImage() override { ++stateImageRefreshes; }

  int complaints = 0;
  int lineLimits = 0;
  int stateImageRefreshes = 0;
};

class WidgetTest : public UiTest, public WidgetItem {
 protected:
  static constexpr Color kPaper = 0xff141922;
  using Scan = efi::ScanCode;

  void SetUp() override {
    UiTest::SetUp();
    SetWidgetColors(kScreenColors);
    Root().SetBackgroundColor(kPaper);
    GetPointerElement().SetVisible(false);
    page = &Add<CPageContainer>(Root(), Root().GetBounds());
    page->SetCallback(nullptr);
  }

  // A width or height of 0 is left to the widget.
  template <typename T>
  T& Add(CElement& parent, const Rect& area, std::initializer_list<AttributeRecord> attributes = {}) {
    T& widget = parent.Add<T>();
    AttributeList style = {{Attribute::X, area.left}, {Attribute::Y, area.top}, {Attribute::FontSize, 16}};
    if (area.Width() != 0) style.push_back({Attribute::Width, area.Width()});
    if (area.Height() != 0) style.push_back({Attribute::Height, area.Height()});
    style.insert(style.end(), attributes);
    widget.ApplyAttributes(style);
    widget.SetItem(this);
    widget.SetCallback([this](WidgetItem*, WidgetEvent& event) { events.push_back(event); });
    widget.SetEnableState(EnableState::Normal);
    widget.RegisterFocus();
    return widget;
  }
  template <typename T>
  T& Add(CWidget& parent, const Rect& area, std::initializer_list<AttributeRecord> attributes = {}) {
    return Add<T>(parent.GetInnerContainer(), area, attributes);
  }
  template <typename T>
  T& AddText(CWidget& parent, const Rect& area, std::u16string text,
             std::initializer_list<AttributeRecord> attributes = {}) {
    T& widget = Add<T>(parent, area, attributes);
    Set(widget, ValueKind::Text, std::move(text));
    return widget;
  }

  static void Set(CWidget& widget, ValueKind kind, WidgetValue value, ValueDomainRecord domain = {}) {
    widget.SetValueDomain(std::move(domain));
    widget.SetValueKind(kind);
    widget.SetValue(std::move(value));
  }
  static std::u16string Numbered(std::u16string_view name, int number) {
    return std::u16string(name) + u' ' + FormatDecimal(number);
  }
  static OptionList Options(int count) {
    OptionList list;
    for (int i = 0; i < count; ++i) list.options.push_back(Numbered(u"Option", i));
    return list;
  }

  void Focus(const CWidget& widget) {
    GetFocusManager().SetFocus(&widget.GetElement());
    Settle();
  }
  static bool HasFocus(const CWidget& widget) { return GetFocusManager().GetFocus() == &widget.GetElement(); }
  static Point At(const CWidget& widget, Point offset) { return widget.GetElement().GetAbsolutePosition() + offset; }
  // The visible element of the widget's own that shows the picture, if one does; controls within are not looked into.
  static const CElement* Showing(const CWidget& widget, Picture picture) {
    const Ref<Image> image = GetImageByResource(picture);
    std::vector<const CElement*> pending = {&widget.GetElement()};
    while (!pending.empty()) {
      const CElement* element = pending.back();
      pending.pop_back();
      if (element->IsVisible() && element->ShowsPicture() && element->GetImage() == image) return element;
      for (const CElement& child : element->Children()) {
        if (!child.GetOwner()) pending.push_back(&child);
      }
    }
    return nullptr;
  }

  // The numbers that have been reported with that code since the last call.
  std::vector<uint64_t> Take(ItemEvent code = ItemEvent::Activated) {
    std::vector<uint64_t> numbers;
    for (const WidgetEvent& event : events) {
      if (event.code == code) numbers.push_back(event.Number());
    }
    std::erase_if(events, [code](const WidgetEvent& event) { return event.code == code; });
    return numbers;
  }

  CPageContainer* page = nullptr;
  std::vector<WidgetEvent> events;
};

inline constexpr AttributeRecord kInteractive = {Attribute::Interactive, true};
inline constexpr AttributeRecord kAutoHeight = {Attribute::AutoHeight, true};
// What the setup's tree map gives its nodes: the expander's two pictures and the action icon's.
inline constexpr AttributeRecord kTreeNodePictures[] = {{Attribute::ExpandedPicture, Picture::TreeExpanded},
                                                        {Attribute::CollapsedPicture, Picture::TreeCollapsed},
                                                        {Attribute::ActionPicture, Picture::AddMark},
                                                        {Attribute::HoverActionPicture, Picture::AddMarkHover}};

}  // namespace ui
