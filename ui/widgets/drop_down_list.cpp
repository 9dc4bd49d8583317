#include "ui/widgets/drop_down_list.h"

#include "resources/pictures/pictures.h"
#include "ui/desktop.h"
#include "ui/focus_manager.h"
#include "ui/screen_scale.h"
#include "ui/widgets/fitted_text.h"
#include "ui/widgets/option_markup.h"

namespace ui {
namespace {

constexpr int kArrowSize = 16;
// Between the frame and the text or the arrow.
constexpr int kInnerMargin = 6;

// The area that the popup should stay in: that of the container around the row that holds the drop-down list.
Rect FindPageBounds(const CElement& element) {
  const CControl* row = element.FindAncestorOwner();
  const CControl* page = row ? row->GetElement().FindAncestorOwner() : nullptr;
  return (page ? page->GetElement() : GetRootElement()).GetBounds();
}

}  // namespace

CDropDownList::CDropDownList(CElement& parent)
    : CWidget(parent), label_(GetContent().Add<CTextLabel>()), arrow_(GetContent().AddChild()) {
  Style().picture = {Picture::DropDownArrow, Picture::DropDownArrowActive, Picture::DropDownArrowDisabled};
  arrow_.SetSize({ScaleY(kArrowSize), ScaleY(kArrowSize)});
  UseFieldFrame();
}

void CDropDownList::ApplyAttribute(const AttributeRecord& record) {
  if (CListBox::IsListAttribute(record.id)) {
    std::erase_if(popupStyle_, [&](const AttributeRecord& earlier) { return earlier.id == record.id; });
    popupStyle_.push_back(record);
  }
  switch (record.id) {
    case Attribute::OpenUpwards:
      openUpwards_ = record.value.AsBool();
      break;
    case Attribute::ButtonWidth:
      arrow_.SetWidth(record.value.AsInt());
      break;
    case Attribute::ButtonHeight:
      arrow_.SetHeight(record.value.AsInt());
      break;
    case Attribute::PaddingY:
      break;  // The one line of text is centred in the whole height.
    default:
      CWidget::ApplyAttribute(record);
  }
}

void CDropDownList::OnValueChanged() {
  const auto* index = std::get_if<uint64_t>(&GetValue());
  selected_ = index && GetValueKind() == ValueKind::Option ? *index : 0;
  ShowSelectedOption();
}

void CDropDownList::OnValueDomainChanged() {
  // An open list must not report an index into options that are gone.
  if (popup_) popup_->SetValueDomain(GetValueDomain());
  ShowSelectedOption();
}

void CDropDownList::ShowSelectedOption() {
  const OptionList* list = GetOptions();
  if (!list || selected_ >= list->options.size()) return;

  const std::optional<OptionMarker> marker = FindOptionMarker(*list);
  const std::u16string& option = list->options[selected_];
  ColoredOption shown = ParseColorPrefix(option).value_or(ColoredOption{.text = list->title ? *list->title : option});
  const bool readOnly = marker && marker->readOnly;
  if (readOnly) shown = {.text = marker->text, .textColor = marker->textColor};

  markupTextColor_ = shown.textColor;
  markupFillColor_ = shown.background;
  if (readOnly != readOnly_ || shown.text != text_) {
    readOnly_ = readOnly;
    text_ = shown.text;
    Rearrange();
  }
  UpdateVisualState();
}

void CDropDownList::Arrange() {
  const Size content = GetContent().GetSize();
  const int margin = GetPadding().x == 0 ? GetFrame().inset + kInnerMargin : 0;
  arrow_.SetVisible(!readOnly_);
  arrow_.SetPosition({content.width - margin - arrow_.GetWidth(), (content.height - arrow_.GetHeight()) / 2});

  const int left = margin + Style().text.x;
  const int right = (readOnly_ ? content.width - margin : arrow_.GetX()) - Style().text.inset;
  StyleLabel(label_, Alignment::Center, Alignment::Center);
  label_.GetElement().SetX(left);
  label_.GetElement().SetSize({right - left, content.height});
  ShowFittedText(label_, text_, Style().text.SizeOrDefault(), GetFrame().inset);
}

void CDropDownList::UpdateVisualState() {
  const VisualState state = GetVisualState();
  const bool showsMarkup = state != VisualState::Disabled;
  const WidgetStyle& style = Style();
  FrameStyle frame = GetFrame();
  frame.borderColor = readOnly_ && !IsFocused() ? kTransparent : style.stroke.For(state);
  frame.fillColor = showsMarkup && markupFillColor_ ? markupFillColor_ : style.fill.For(state);
  SetFrame(frame);
  label_.SetColor(showsMarkup && markupTextColor_ ? markupTextColor_ : style.textColor.For(state));
  ShowPicture(arrow_, style.picture.For(state));
}

void CDropDownList::SetEnableState(EnableState state) {
  CWidget::SetEnableState(state);
  if (!IsEnabled()) RemovePopup();
}

size_t CDropDownList::CountChoices() const {
  const OptionList* list = GetOptions();
  // Shown as a read-only text, the list still opens and steps: the marker is no choice, the other two are.
  return list && IsEnabled() ? CountSelectableOptions(*list) : 0;
}

void CDropDownList::Activate() {
  if (popup_) {
    RemovePopup();
  } else if (CountChoices() != 0) {
    Open();
  }
}

void CDropDownList::Open() {
  const Ref<CElement> alive = KeepAlive();
  if (GetFocusManager().GetFocus() != &GetElement()) GetFocusManager().SetFocus(&GetElement());
  GetElement().SendEventUp(UiEvent::KeepFocusVisible);

  CListBox& list = GetRootElement().Add<CListBox>();
  popup_ = &list;
  activity_.emplace();
  list.ApplyAttributes(popupStyle_);
  list.ApplyAttributes({{Attribute::Width, GetElement().GetWidth()}, {Attribute::Interactive, true}});
  list.SetValueDomain(GetValueDomain());
  list.SetValueKind(ValueKind::Option);
  list.SetValue(uint64_t{selected_});
  list.SetCallback([this](WidgetItem*, WidgetEvent& event) { OnPopupEvent(event); });
  list.FocusSelectedRow();
  PlacePopup(list.GetElement());
}

void CDropDownList::PlacePopup(CElement& popup) const {
  const Rect box = GetElement().GetBounds();
  const Rect screen = GetRootElement().GetBounds();
  const int height = popup.GetHeight();
  // Both frames have a margin around them, and one is gap enough.
  const int below = box.bottom - GetFrame().inset;
  const int above = box.top + GetFrame().inset - height;

  const bool upwards = openUpwards_ && below + height > FindPageBounds(GetElement()).bottom && above >= screen.top;
  const int y = std::max(screen.top, std::min(upwards ? above : below, screen.bottom - height));
  popup.SetPosition(Point{box.left, y} - screen.Origin());
}

void CDropDownList::RemovePopup() {
  activity_.reset();
  if (CListBox* list = std::exchange(popup_, {}).get()) {
    list->SetCallback(nullptr);
    list->GetElement().RemoveFromParent();
  }
}

void CDropDownList::OnPopupEvent(const WidgetEvent& event) {
  const Ref<CElement> alive = KeepAlive();
  RemovePopup();
  if (event.code == ItemEvent::Activated) Report(ItemEvent::Activated, event.value);
}

void CDropDownList::OnPointerUpOutside(const PointerEvent& event) {
  if (!popup_) return;
  const CElement& popup = popup_->GetElement();
  if (!event.target || (event.target != &popup && !event.target->IsDescendantOf(popup))) RemovePopup();
}

bool CDropDownList::OnKey(KeyAction action) {
  if (popup_) {
    if (action == KeyAction::Left || action == KeyAction::Right) RemovePopup();
    return !popup_ || popup_->GetElement().OnKey(action);
  }
  switch (action) {
    case KeyAction::Enter:
      Activate();
      return true;
    case KeyAction::Plus:
    case KeyAction::Minus:
      if (const size_t count = CountChoices())
        Report(ItemEvent::Activated, uint64_t{StepOption(selected_, count, action)});
      return true;
    default:
      return CWidget::OnKey(action);
  }
}

void CDropDownList::OnFocusOut() {
  RemovePopup();
  CWidget::OnFocusOut();
}

}  // namespace ui
