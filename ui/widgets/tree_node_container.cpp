#include "ui/widgets/tree_node_container.h"

#include "ui/focus_manager.h"
#include "ui/screen_scale.h"
#include "ui/widgets/fitted_text.h"
#include "ui/widgets/vertical_list_container.h"

namespace ui {
namespace {

// In design pixels: they scale with the screen, as the header's band does.
constexpr int kHeaderHeight = 23;
// The width of the expander, by which each level is indented. The outermost leaves as much to the scroll bar.
constexpr int kIndent = 20;
// A click activates the node in the band's last pixels (the right action zone), from the second row of the band on.
constexpr int kActionTop = 1;
// The action icon lies this far from the band's right end, and the pointer lights it over its last pixels.
constexpr int kActionIconGap = 5;
constexpr int kHotWidth = 10;
constexpr int kHotTop = 7;
constexpr int kHotBottom = 21;

// The first node that the user can move to, from `element` on in that direction.
CTreeNodeContainer* FindNodeFrom(const CElement* element, Direction direction) {
  const bool forward = direction == Direction::Forward;
  for (; element; element = forward ? element->GetNextSibling() : element->GetPreviousSibling()) {
    CTreeNodeContainer* node = OwnerAs<CTreeNodeContainer>(element);
    if (node && node->IsEnabled() && element->GetHeight() != 0) return node;
  }
  return nullptr;
}

template <typename Container>
Container* FindAncestor(const CElement& element) {
  for (const CElement* ancestor = element.GetParent(); ancestor; ancestor = ancestor->GetParent()) {
    if (Container* container = OwnerAs<Container>(ancestor)) return container;
  }
  return nullptr;
}

void Focus(const CTreeNodeContainer* node) {
  if (node) GetFocusManager().SetFocus(&node->GetElement());
}

}  // namespace

CTreeNodeContainer::CTreeNodeContainer(CElement& parent)
    : CWidget(parent),
      header_(GetContent().AddChild()),
      expander_(header_.AddChild()),
      actionIcon_(header_.AddChild()),
      label_(header_.Add<CTextLabel>()),
      rows_(GetContent().AddChild()),
      layout_(rows_.SetLayout<LinearLayout>(ListDirection::Column, [this](int extent) {
        rows_.SetHeight(extent);
        FitHeight();
      })) {
  SetClassTag(kClassTag);
  Style().background = {.focused = kFocusWashColor, .hover = kHoverWashColor};
  header_.SetHeight(ScaleY(kHeaderHeight));
  rows_.SetVisible(false);
}

// Where in the header the event is.
Point CTreeNodeContainer::InHeader(const PointerEvent& event) const {
  return Point{event.x, event.y} - GetPadding() - header_.GetPosition();
}

void CTreeNodeContainer::ApplyAttribute(const AttributeRecord& record) {
  switch (record.id) {
    case Attribute::Expandable:
      expandable_ = record.value.AsBool();
      break;
    case Attribute::ExpandedPicture:
      expandedPicture_ = record.value.AsPicture();
      break;
    case Attribute::CollapsedPicture:
      collapsedPicture_ = record.value.AsPicture();
      break;
    case Attribute::ActionPicture:
      actionPicture_ = record.value.AsPicture();
      break;
    case Attribute::HoverActionPicture:
      hoverActionPicture_ = record.value.AsPicture();
      break;
    default:
      CWidget::ApplyAttribute(record);
  }
}

void CTreeNodeContainer::OnAttributesApplied() {
  const ContainerMetrics& metrics = Style().metrics;
  const int spacing = ScaleY(metrics.spacing.y);
  header_.SetY(ScaleY(metrics.margin.y));
  rows_.SetPosition({ScaleX(metrics.margin.x) + ScaleX(kIndent), header_.GetY() + header_.GetHeight()});
  layout_.SetStart(spacing);
  layout_.SetSpacing(spacing);
  rows_.Relayout();
}

void CTreeNodeContainer::OnValueChanged() {
  const std::optional<std::u16string> text = FormatValueAsText(GetValue(), GetValueKind());
  if (!text || *text == text_) return;
  text_ = *text;
  Rearrange();
}

// The width comes from the parent, so that the icons of all levels line up.
void CTreeNodeContainer::Arrange() {
  CElement& element = GetElement();
  const CElement* parent = element.GetParent();
  if (parent && parent->GetWidth() > 0) {
    element.SetWidth(parent->GetWidth() - (FindTreeNodeAncestor() ? 0 : ScaleX(kIndent)));
  }
  FitHeight();

  const int width = GetContent().GetWidth();
  const int textX = rows_.GetX() + Style().text.x;
  header_.SetWidth(width);
  StyleLabel(label_, Alignment::Start, Alignment::Center);
  label_.GetElement().SetX(textX);
  label_.GetElement().SetSize({width - textX - ScaleX(kRightActionZoneWidth), header_.GetHeight()});
  ShowFittedText(label_, text_, Style().text.SizeOrDefault());

  if (rows_.GetWidth() == width - rows_.GetX()) return;
  rows_.SetWidth(width - rows_.GetX());
  for (CElement& row : rows_.Children()) {
    if (OwnerAs<CTreeNodeContainer>(&row)) row.SetWidth(rows_.GetWidth());
  }
}

void CTreeNodeContainer::FitHeight() {
  const int margins = 2 * (header_.GetY() + GetPadding().y);
  GetElement().SetHeight(header_.GetHeight() + (IsExpanded() ? rows_.GetHeight() : 0) + margins);
}

void CTreeNodeContainer::UpdateVisualState() {
  CWidget::UpdateVisualState();
  const VisualState state = GetVisualState();
  label_.SetColor(Style().textColor.For(state));
  header_.SetBackgroundColor(state == VisualState::Normal ? kTransparent : Style().background.For(state));

  // Without the picture of its state, the expander is not drawn; the action icon needs both of its pictures.
  const OptionalPicture& expander = IsExpanded() ? expandedPicture_ : collapsedPicture_;
  const bool hasAction = actionPicture_ && hoverActionPicture_;
  const OptionalPicture& action = pointerOnAction_ ? hoverActionPicture_ : actionPicture_;
  ShowIcon(expander_, expandable_ ? expander : std::nullopt, false);
  ShowIcon(actionIcon_, IsHovered() && hasAction ? action : std::nullopt, true);
}

// The expander at the start of the band, the action icon near its end, both at their own size.
void CTreeNodeContainer::ShowIcon(CElement& icon, const OptionalPicture& picture, bool atEnd) {
  ShowPicture(icon, picture);
  if (!picture) return;
  const Size size = icon.GetImageSize();
  icon.SetSize(size);
  const int x = atEnd ? header_.GetWidth() - size.width - ScaleX(kActionIconGap) : 0;
  icon.SetPosition({x, header_.GetHeight() / 2 - size.height / 2});
}

void CTreeNodeContainer::SetEnableState(EnableState state) {
  CWidget::SetEnableState(state == EnableState::Disabled ? EnableState::Hidden : state);
  Collapse();
}

void CTreeNodeContainer::SetExpanded(bool expanded) {
  if (expanded == IsExpanded()) return;
  rows_.SetVisible(expanded);
  FitHeight();
  UpdateVisualState();
  if (expanded) return;

  // The focus must not stay behind in rows that are no longer shown.
  GetElement().SetLink(nullptr);
  if (FindChildHolding(rows_, GetFocusManager().GetFocus())) Focus(this);
}

CVerticalListContainer* CTreeNodeContainer::FindListAncestor() const {
  return FindAncestor<CVerticalListContainer>(GetElement());
}

CTreeNodeContainer* CTreeNodeContainer::FindTreeNodeAncestor() const {
  return FindAncestor<CTreeNodeContainer>(GetElement());
}

CTreeNodeContainer* CTreeNodeContainer::FindNextNode() const {
  CTreeNodeContainer* next = IsExpanded() ? FindNodeFrom(rows_.GetFirstChild(), Direction::Forward) : nullptr;
  for (const CTreeNodeContainer* node = this; node && !next; node = node->FindTreeNodeAncestor()) {
    next = FindNodeFrom(node->GetElement().GetNextSibling(), Direction::Forward);
  }
  return next;
}

CTreeNodeContainer* CTreeNodeContainer::FindPreviousNode() const {
  CTreeNodeContainer* previous = FindNodeFrom(GetElement().GetPreviousSibling(), Direction::Back);
  if (!previous) return FindTreeNodeAncestor();
  while (previous->IsExpanded()) {
    CTreeNodeContainer* last = FindNodeFrom(previous->rows_.GetLastChild(), Direction::Back);
    if (!last) break;
    previous = last;
  }
  return previous;
}

void CTreeNodeContainer::Activate() {
  if (IsLive()) Report(ItemEvent::Activated);
}

// Both zones include their right and bottom edges.
bool CTreeNodeContainer::IsOnActionZone(const PointerEvent& event) const {
  const Point at = InHeader(event);
  const int width = header_.GetWidth();
  return at.x > width - ScaleX(kRightActionZoneWidth) && at.x <= width && at.y >= ScaleY(kActionTop) &&
         at.y <= ScaleY(kHeaderHeight);
}

bool CTreeNodeContainer::IsOnActionIcon(const PointerEvent& event) const {
  const Point at = InHeader(event);
  const int end = header_.GetWidth() - ScaleX(kActionIconGap);
  return at.x > end - ScaleX(kHotWidth) && at.x <= end && at.y >= ScaleY(kHotTop) && at.y <= ScaleY(kHotBottom);
}

void CTreeNodeContainer::OnClick(const PointerEvent& event) {
  if (InHeader(event).x <= ScaleX(kIndent)) {
    if (expandable_) SetExpanded(!IsExpanded());
  } else if (IsOnActionZone(event)) {
    Activate();
  }
}

void CTreeNodeContainer::OnPointerEnter(const PointerEvent& event) {
  pointerOnAction_ = IsOnActionIcon(event);
  CWidget::OnPointerEnter(event);
  UpdateVisualState();
}

bool CTreeNodeContainer::OnKey(KeyAction action) {
  switch (action) {
    case KeyAction::Left:
    case KeyAction::Right:
      if (!expandable_) return CWidget::OnKey(action);
      SetExpanded(action == KeyAction::Right);
      return true;
    case KeyAction::Up:
      Focus(FindPreviousNode());
      return true;
    case KeyAction::Down:
      Focus(FindNextNode());
      return true;
    case KeyAction::PageUp:
      TurnPage(Direction::Back);
      return true;
    case KeyAction::PageDown:
      TurnPage(Direction::Forward);
      return true;
    case KeyAction::Tab:
      return CWidget::OnKey(action);
    case KeyAction::Enter:
      Activate();
      return true;
    default:
      return false;
  }
}

void CTreeNodeContainer::OnFocusIn() {
  GetElement().SetLink(nullptr);
  CWidget::OnFocusIn();
  ScrollNodeIntoView();
}

void CTreeNodeContainer::ScrollNodeIntoView() {
  if (const CVerticalListContainer* list = FindListAncestor()) list->GetScrollHelper().ScrollChildImmediate(header_, 0);
}

// Goes to the node that scrolls the list by its own height, or by what is left.
void CTreeNodeContainer::TurnPage(Direction direction) {
  const CVerticalListContainer* list = FindListAncestor();
  if (!list) return;
  const CScrollHelper& scroller = list->GetScrollHelper();
  const bool down = direction == Direction::Forward;
  const Rect view = scroller.GetView();
  if (down ? view.bottom >= scroller.GetScrollContent().GetHeight() : view.top <= 0) return;

  CTreeNodeContainer* node = this;
  while (CTreeNodeContainer* inner = OwnerAs<CTreeNodeContainer>(node->GetElement().GetLink())) node = inner;
  while (CTreeNodeContainer* next = down ? node->FindNextNode() : node->FindPreviousNode()) {
    node = next;
    const Rect header = scroller.AreaOf(node->header_);
    if ((down ? header.bottom - view.bottom : view.top - header.top) >= view.Height()) break;
  }
  Focus(node);
}

void CTreeNodeContainer::OnEvent(UiEvent event) {
  switch (event) {
    case UiEvent::Up:
      Focus(FindPreviousNode());
      break;
    case UiEvent::Down:
      Focus(FindNextNode());
      break;
    case UiEvent::Tab:
    case UiEvent::KeepFocusVisible:
      GetElement().SendEventUp(event);
      break;
    case UiEvent::FocusIn:
      PassFocusUp();
      break;
    case UiEvent::CollapseAll:
    case UiEvent::ExpandAll:
      // The list starts again from its first row.
      if (const CVerticalListContainer* list = FindListAncestor()) {
        const CElement* first = list->GetScrollHelper().GetScrollContent().GetFirstChild();
        if (FindNodeFrom(first, Direction::Forward) == this) list->GetElement().SetLink(&GetElement());
      }
      GetElement().SetLink(nullptr);
      SetExpanded(event == UiEvent::ExpandAll && expandable_);
      break;
    default:
      break;
  }
}

}  // namespace ui
