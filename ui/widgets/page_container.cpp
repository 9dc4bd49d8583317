#include "ui/widgets/page_container.h"

#include "uefi/scope.h"
#include "ui/desktop.h"
#include "ui/focus_manager.h"
#include "ui/widgets/focus_search.h"
#include "ui/widgets/horizontal_list_container.h"

namespace ui {
namespace {

constexpr uint32_t kTransitionMs = 400;

// What a key does to the focus.
enum class Move : uint8_t {
  Never,
  Leave,       // the enclosing container gets the key
  Around,      // to the next child, and from the last to the first
  OnAndLeave,  // to the next child; at the end the enclosing container gets the key
  OnOrLeave,   // as OnAndLeave, but Around on a page that has no container
  OnOrStop,    // to the next child and no further, but Around on a page that has no container
};

struct NavigationRules {
  Move up;
  Move down;
  Move sideways;
  Move tab;
};

constexpr NavigationRules RulesOf(Navigation navigation) {
  using enum Move;
  switch (navigation) {
    case Navigation::Wrap:
      return {Around, Around, Around, Leave};
    case Navigation::Nested:
      return {OnOrLeave, OnOrLeave, OnOrLeave, Leave};
    case Navigation::Row:
      return {Never, Never, OnAndLeave, Around};
    case Navigation::RowAboveOthers:
      return {Never, Leave, Around, Leave};
    case Navigation::RowBelowOthers:
      return {Leave, Never, Around, Leave};
    case Navigation::RowBetweenOthers:
      return {Leave, Leave, Around, Leave};
    case Navigation::ClosedRow:
      return {Never, Never, OnOrStop, Leave};
    case Navigation::Cycle:
      return {Around, Around, Around, Around};
    case Navigation::PassThrough:
      break;
  }
  return {Leave, Leave, Leave, Leave};
}

Move MoveFor(Navigation navigation, UiEvent event) {
  const NavigationRules rules = RulesOf(navigation);
  switch (event) {
    case UiEvent::Up:
      return rules.up;
    case UiEvent::Down:
      return rules.down;
    case UiEvent::Left:
    case UiEvent::Right:
      return rules.sideways;
    case UiEvent::Tab:
      return rules.tab;
    default:
      return Move::Never;
  }
}

ItemEvent EventForKey(KeyAction action) {
  if (action == KeyAction::Enter) return ItemEvent::Activated;
  return action == KeyAction::Escape ? ItemEvent::Cancelled : ItemEvent::UnusedKey;
}

}  // namespace

CPageContainer::CPageContainer(CElement& parent, Navigation navigation)
    : CWidget(parent),
      navigation_(navigation),
      timer_(*this),
      animation_(*this, {.durationMs = kTransitionMs,
                         .easing = EaseInCubic,
                         .onStep = [this](double value) { OnTransitionStep(value); },
                         .onFinish = [this] { FinishTransition(); }}) {
  SetClassTag(kClassTag);
  // The children stand directly in the page, and an automatic size must follow them alone.
  GetContent().SetVisible(false);
}

void CPageContainer::ApplyAttribute(const AttributeRecord& record) {
  const AttributeValue& value = record.value;
  switch (record.id) {
    case Attribute::Navigation:
      navigation_ = value.As<Navigation>();
      break;
    case Attribute::ClipChildren:
      GetElement().SetClipChildren(value.AsBool());
      break;
    case Attribute::AutoHeight:
      GetElement().SetAutoHeight(value.AsBool());
      break;
    case Attribute::AutoWidth:
      GetElement().SetAutoWidth(value.AsBool());
      break;
    case Attribute::AutoSize:
      GetElement().SetAutoSize(value.AsBool());
      break;
    case Attribute::TimerTicks:
      timer_.Stop();
      if (value.AsInt() > 0) timer_.Start(value.As<uint32_t>() * kTimerTickMs, [this] { OnTimer(); });
      break;
    default:
      CWidget::ApplyAttribute(record);
  }
}

void CPageContainer::StartSlideIn() { StartTransition(Transition::SlideIn); }

void CPageContainer::StartFadeOut() { StartTransition(Transition::FadeOut); }

void CPageContainer::StartTransition(Transition transition) {
  FinishTransition();
  if (!home_) home_ = GetElement().GetPosition();
  transition_ = transition;
  activity_.emplace();
  GetElement().SetVisible(true);
  OnTransitionStep(0);
  animation_.Start();
}

void CPageContainer::OnTransitionStep(double value) {
  CElement& element = GetElement();
  if (transition_ == Transition::FadeOut) {
    element.SetAlpha(static_cast<uint8_t>((1 - value) * kOpaque));
  } else {
    element.SetPosition({Interpolate(home_->x + element.GetWidth(), home_->x, value), home_->y});
  }
}

void CPageContainer::FinishTransition() {
  const Transition finished = std::exchange(transition_, Transition::None);
  animation_.Stop();
  activity_.reset();
  if (finished == Transition::SlideIn) GetElement().SetPosition(*home_);
  if (finished == Transition::FadeOut) {
    GetElement().SetVisible(false);
    GetElement().SetAlpha(kOpaque);
  }
}

bool CPageContainer::OnKey(KeyAction action) {
  if (MoveAlongFocusList(action)) return true;
  WidgetEvent event{.code = EventForKey(action), .key = action};
  Report(event);
  return event.handled;
}

// For the keys of a widget that does not leave them to its container, and while nothing has the focus.
bool CPageContainer::MoveAlongFocusList(KeyAction action) {
  CFocusManager& focus = GetFocusManager();
  const auto either = [&](FocusTarget preferred, FocusTarget other) {
    CElement* element = focus.FindFocusTarget(preferred);
    return element ? element : focus.FindFocusTarget(other);
  };

  Ref<CElement> next;
  switch (action) {
    case KeyAction::Left:
    case KeyAction::Up:
      next = either(FocusTarget::Previous, FocusTarget::LastEnabled);
      break;
    case KeyAction::Right:
    case KeyAction::Down:
    case KeyAction::Tab:
      next = either(FocusTarget::Next, FocusTarget::FirstEnabled);
      break;
    case KeyAction::Home:
      focus.FocusFirst();
      return true;
    case KeyAction::End:
      next = focus.FindFocusTarget(FocusTarget::LastEnabled);
      break;
    default:
      break;
  }
  if (!next) return false;
  focus.SetFocus(next.get());
  next->SendEventUp(UiEvent::KeepFocusVisible);
  return true;
}

void CPageContainer::OnEvent(UiEvent event) {
  if (navigation_ == Navigation::PassThrough) return GetElement().SendEventUp(event);
  if (event == UiEvent::FocusIn) return PassFocusUp();
  Navigate(event);
}

void CPageContainer::Navigate(UiEvent event) {
  CElement& page = GetElement();
  const CElement* current = page.GetLink();
  const Move move = MoveFor(navigation_, event);
  if (move == Move::Never) return;
  if (move == Move::Leave) return page.SendEventUp(event);
  if (!current) return;

  const CControl* container = page.FindAncestorOwner();
  const bool outermost = !container || container->HasClassTag(CRootControl::kClassTag);
  const bool around = move == Move::Around || (outermost && move != Move::OnAndLeave);
  const Direction direction = DirectionOf(*KeyOfEvent(event));
  const Ref<CElement> next(around ? FindFocusableAround(*current, direction)
                                  : FindFocusableBeside(*current, direction));
  if (next) {
    GetFocusManager().SetFocus(next.get());
    next->SendEventUp(UiEvent::KeepFocusVisible);
  } else if (move == Move::OnAndLeave || move == Move::OnOrLeave) {
    page.SendEventUp(event);
  }
}

void CVelmoraSetupPageContainer::OnEvent(UiEvent event) {
  switch (event) {
    case UiEvent::Left:
      return ChangeTab(KeyAction::Left);
    case UiEvent::Right:
      return ChangeTab(KeyAction::Right);
    case UiEvent::Tab:
      return GetElement().SendEventUp(event);
    case UiEvent::FocusIn:
      PassFocusUp();
      return ReportFocusedDescendant();
    default:
      return;
  }
}

void CVelmoraSetupPageContainer::ChangeTab(KeyAction action) {
  for (CElement& child : GetElement().Children()) {
    if (!OwnerAs<CHorizontalListContainer>(&child)) continue;
    // A strip that does not wrap sends the key straight back at its first tab.
    if (changingTab_) return;
    const ScopedValue changing(changingTab_, true);
    child.OnKey(action);
    return;
  }
}

void CVelmoraSetupPageContainer::ReportFocusedDescendant() {
  const CElement* child = GetElement().GetLink();
  if (!OwnerAs<CPageContainer>(child)) return;
  if (const CWidget* focused = FindLastFocusedWidget(*child)) {
    WidgetEvent event{.code = ItemEvent::DescendantFocused, .focusedItem = focused->GetItem()};
    Report(event);
  }
}

}  // namespace ui
