/*
 * Shows the current time in three labels and reports an activation, without a value, on a click or
 * Enter. ShowTime fills in the texts, first from the constructor and then on each timer tick,
 * while Arrange handles places and fonts and UpdateVisualState handles colors and the button
 * picture.
 */
#include "ui/widgets/clock_widget.h"

#include "engine/base/calendar.h"
#include "resources/pictures/pictures.h"
#include "uefi/services.h"
#include "ui/screen_scale.h"
#include "ui/text_label.h"

namespace ui {
namespace {

// Indexed by the result of ComputeDayOfWeek, so the order must match its numbering, with Sunday at
// 0.
constexpr std::u16string_view kWeekdays[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                             u"Thursday", u"Friday", u"Saturday"};

constexpr int kSmallFontSize = 12;
constexpr int kLargeFontSize = 32;
constexpr Size kSmallLabel = {70, 15};
constexpr Size kLargeLabel = {82, 36};
constexpr int kButtonSize = 18;
// Unscaled, like the sizes above: 70 + 82 + 18 makes 170 by 32.
constexpr Size kTileSize = {kSmallLabel.width + kLargeLabel.width + kButtonSize, 32};

}  // namespace

CClock::CClock(CElement& parent)
    : CWidget(parent),
      date_(GetContent().Add<CTextLabel>()),
      weekday_(GetContent().Add<CTextLabel>()),
      time_(GetContent().Add<CTextLabel>()),
      button_(GetContent().AddChild()) {
  Style().textColor = {.normal = kWhite, .focused = kAccentColor, .hover = kAccentColor};
  Style().icon = {
      .normal = Picture::ClockButton, .focused = Picture::ClockButtonActive, .hover = Picture::ClockButtonActive};
  GetElement().SetInteractive(true);
  GetElement().SetSize(ScaleSize(kTileSize));
  // Called at once so that the labels need not wait for the first tick.
  ShowTime();
  timer_.Start(kTimerTickMs, [this] { ShowTime(); });
}

void CClock::ShowTime() {
  const Result<efi::Time> now = CurrentTime();
  // A failed reading leaves the last texts in place until a later tick succeeds.
  if (!now) return;
  date_.SetText(FormatValueAsText(*now, ValueKind::Date).value_or(u""));
  // The remainder keeps the index within the seven names whatever number comes back.
  weekday_.SetText(kWeekdays[static_cast<size_t>(engine::ComputeDayOfWeek(*now)) % std::size(kWeekdays)]);
  time_.SetText(FormatTimeValue(*now, true));
}

void CClock::Arrange() {
  const auto place = [&](CTextLabel& label, int fontSize, Point position, Size size) {
    StyleLabel(label, Alignment::Center, Alignment::Center);
    // Font size and wrapping are set after StyleLabel so that the clock's own choices prevail.
    label.SetFontSize(ScaleY(fontSize));
    label.SetWrap(Wrap::Characters);
    label.GetElement().SetPosition(position);
    label.GetElement().SetSize(size);
  };
  // The date ends at this line and the weekday begins there. Unscaled, in a content height of 32,
  // they take 1 to 16 and 16 to 31, and the 36 high time label is centered from -2 to 34.
  const int middle = GetContent().GetHeight() / 2;
  const Size small = ScaleSize(kSmallLabel);
  const Size large = ScaleSize(kLargeLabel);
  place(date_, kSmallFontSize, {0, middle - small.height}, small);
  place(weekday_, kSmallFontSize, {0, middle}, small);
  place(time_, kLargeFontSize, {small.width, middle - large.height / 2}, large);
  button_.SetX(small.width + large.width);
  button_.SetSize(ScaleSize({kButtonSize, kButtonSize}));
}

void CClock::UpdateVisualState() {
  CWidget::UpdateVisualState();
  for (CTextLabel* label : {&date_, &weekday_, &time_}) ShowStateColors(*label);
  ShowPicture(button_, Style().icon.For(GetVisualState()));
}

void CClock::Activate() {
  if (IsEnabled() && IsLive()) Report(ItemEvent::Activated);
}

bool CClock::OnKey(KeyAction action) {
  if (action != KeyAction::Enter) return CWidget::OnKey(action);
  Activate();
  return true;
}

}  // namespace ui
