/*
 * Edits a date or a time in a copy and hands it over when confirmed. Activate copies the value to
 * working_, builds the editor and suspends refreshing; arrows and keys then change the copy
 * through StepField, and Commit writes its fields back. Each way out of the editor passes through
 * Close, which restores the closed look and resumes refreshing. A table of three rules tells which
 * parts of the time the fields stand for, so both pickers share all of this code. The pointers in
 * stops_ belong to the open editor and must not be used once it is closed.
 */
#include "ui/widgets/date_time_picker.h"

#include "engine/base/calendar.h"
#include "engine/base/format.h"
#include "resources/pictures/pictures.h"
#include "ui/screen_scale.h"
#include "ui/text_label.h"

namespace ui {

// Describes one field: how it is printed, where it is stored and which values it runs through. The
// pointer to a member lets the same code read and write any of the byte-sized parts.
struct CPicker::FieldRule {
  const char16_t* format;
  uint8_t efi::Time::*member;  // null for the year, which is wider
  int first;
  int last;

  int Read(const efi::Time& time) const { return member ? time.*member : time.year; }
  // The last day depends on the month and year in the given time, 30 in April for instance, so the
  // 31 in the table is not used for stepping.
  int Last(const efi::Time& time) const { return member == &efi::Time::day ? engine::CountDaysOfMonth(time) : last; }

  void Write(efi::Time& time, int value) const {
    if (member) {
      time.*member = static_cast<uint8_t>(value);
    } else {
      // Years up to 2100 do not fit in a byte, which is why this part has its own branch.
      time.year = static_cast<uint16_t>(value);
    }
  }
};

namespace {

// The seconds go without the blanks around the hours and the minutes.
constexpr CPicker::FieldRule kDateRules[] = {
    {u" %02d ", &efi::Time::day, 1, 31},
    {u" %02d ", &efi::Time::month, 1, 12},
    {u"%04d", nullptr, 1990, 2100},
};
constexpr CPicker::FieldRule kTimeRules[] = {
    {u" %02d ", &efi::Time::hour, 0, 23},
    {u" %02d ", &efi::Time::minute, 0, 59},
    {u"%02d", &efi::Time::second, 0, 59},
};

constexpr int kInnerMargin = 6;
constexpr int kEditorMargin = 8;
constexpr Size kFieldSize = {54, 32};
constexpr int kArrowHeight = 20;

// Which attribute of the picker gives one of its buttons which picture.
struct PictureRoute {
  Attribute normal;
  Attribute hover;
  Attribute focused;
};
constexpr PictureRoute kIncrease = {Attribute::IncreasePicture, Attribute::HoverIncreasePicture,
                                    Attribute::FocusedIncreasePicture};
constexpr PictureRoute kDecrease = {Attribute::DecreasePicture, Attribute::HoverDecreasePicture,
                                    Attribute::FocusedDecreasePicture};
constexpr PictureRoute kSet = {Attribute::SetPicture, Attribute::HoverSetPicture, Attribute::FocusedSetPicture};
constexpr PictureRoute kCancel = {Attribute::CancelPicture, Attribute::HoverCancelPicture,
                                  Attribute::FocusedCancelPicture};

// Translates the picker's picture attributes into those of a single button. With kSet as the
// route, HoverSetPicture is added as HoverPicture, while pictures meant for the other buttons are
// passed over. The style is taken by value, so the caller's list stays unchanged.
AttributeList WithPictures(AttributeList style, AttributeSpan pictures, const PictureRoute& route) {
  for (const auto& [id, value] : pictures) {
    if (id == route.normal) style.push_back({Attribute::NormalPicture, value});
    if (id == route.hover) style.push_back({Attribute::HoverPicture, value});
    if (id == route.focused) style.push_back({Attribute::FocusedPicture, value});
  }
  return style;
}

AttributeList Framed() { return {{Attribute::FrameFill, true}, {Attribute::FrameStroke, true}}; }

}  // namespace

CDatePicker::CDatePicker(CElement& parent) : CPicker(parent, kDateRules) {}

CTimePicker::CTimePicker(CElement& parent) : CPicker(parent, kTimeRules) {}

// rules_ is only a view, so the table behind it must outlive the picker, as the constant tables
// above do. The arrows start with default pictures; Set and Cancel have none until attributes
// bring them.
CPicker::CPicker(CElement& parent, std::span<const FieldRule, kFieldCount> rules)
    : CWidget(parent),
      rules_(rules),
      label_(GetContent().Add<CTextLabel>()),
      fieldSize_(ScaleSize(kFieldSize)),
      pictures_({{kIncrease.normal, Picture::Increase},
                 {kIncrease.hover, Picture::IncreaseHover},
                 {kDecrease.normal, Picture::Decrease},
                 {kDecrease.hover, Picture::DecreaseHover}}) {
  UseFieldFrame();
}

void CPicker::ApplyAttribute(const AttributeRecord& record) {
  // A width or height given here is used as it is, while the default size was scaled in the
  // constructor.
  if (record.id == Attribute::FieldWidth) fieldSize_.width = record.value.AsInt();
  if (record.id == Attribute::FieldHeight) fieldSize_.height = record.value.AsInt();
  // Relies on the order of the Attribute values: the picture attributes must lie together, from
  // the first of kIncrease to the last of kCancel.
  if (record.id >= kIncrease.normal && record.id <= kCancel.focused) {
    // Each attribute is kept once, so a new picture replaces the default. The list is read when
    // the editor is built, and a picture that arrives while it is open shows at the next opening.
    std::erase_if(pictures_, [&](const AttributeRecord& earlier) { return earlier.id == record.id; });
    pictures_.push_back(record);
  }
  if (record.id == Attribute::Height && IsEditing()) {
    // The open editor sets its own height. A height that arrives meanwhile is kept back from the
    // base and takes effect in Close.
    closedHeight_ = record.value.AsInt();
  } else {
    CWidget::ApplyAttribute(record);
  }
}

void CPicker::OnValueChanged() {
  if (const std::optional<std::u16string> text = FormatValueAsText(GetValue(), GetValueKind())) label_.SetText(*text);
}

void CPicker::Arrange() {
  StyleLabel(label_, Alignment::Center, Alignment::Center);
  // While the editor is open the height belongs to it, so the fit to the text line has to wait.
  if (Style().autoHeight && !IsEditing()) {
    GetElement().SetHeight(static_cast<int>(label_.GetLineHeight()) + 2 * (kInnerMargin + GetPadding().y));
  }
  // The inner margin stands in for a missing horizontal padding. With a frame inset of 2 it is 8,
  // and in a content width of 200 without text offsets the label is 184 wide.
  const int margin = GetPadding().x == 0 ? GetFrame().inset + kInnerMargin : 0;
  const int left = margin + Style().text.x + Style().text.inset;
  label_.GetElement().SetX(left);
  label_.GetElement().SetSize({GetContent().GetWidth() - left - margin, GetContent().GetHeight()});
}

void CPicker::UpdateVisualState() {
  CWidget::UpdateVisualState();
  ShowStateColors(label_);
}

void CPicker::SetEnableState(EnableState state) {
  CWidget::SetEnableState(state);
  // Checked after the base has taken the new state. Disabling drops an edit in progress without
  // reporting a result.
  if (!IsEnabled()) Close();
}

void CPicker::Activate() {
  const auto* time = std::get_if<efi::Time>(&GetValue());
  // Without a time as its value there is nothing to edit, and a second activation must not build a
  // second editor.
  if (IsEditing() || !IsEnabled() || !time) return;
  // The events sent below run outside code, so the picker holds a reference to itself until it is
  // done.
  const Ref<CElement> alive = KeepAlive();
  working_ = *time;
  // Must be read before BuildEditor enlarges the element, as Close goes back to this height.
  closedHeight_ = GetElement().GetHeight();
  label_.GetElement().SetVisible(false);
  // Comes before ShowFields and Select, which use the buttons it puts in stops_.
  BuildEditor();
  ShowFields();
  Select(0);
  GetElement().SendEventUp(UiEvent::KeepFocusVisible);
  Report(ItemEvent::RefreshSuspended);
}

// A column for each field, and at the right "Set" above "Cancel".
void CPicker::BuildEditor() {
  const int margin = ScaleY(kEditorMargin);
  // An arrow, the field and another arrow: unscaled, 20 + 32 + 20 = 72, and 88 for the editor with
  // its margins.
  const int columnHeight = 2 * ScaleY(kArrowHeight) + fieldSize_.height;
  editor_ = &GetContent().AddChild();
  editor_->SetSize({GetContent().GetWidth(), columnHeight + 2 * margin});
  GetElement().SetHeight(editor_->GetHeight() + 2 * GetPadding().y);

  Rect column = Rect::At({margin, margin}, {fieldSize_.width, columnHeight});
  for (size_t index = 0; index < kFieldCount; ++index) {
    BuildField(index, column);
    column = column.Moved({fieldSize_.width, 0});
  }

  const int middle = editor_->GetHeight() / 2;
  // After the loop the column stands just past the last field, and the two buttons take the rest
  // of the width. Unscaled, its left is 8 + 3 * 54 = 170, so they start at 174, Set from 12 to 44
  // and Cancel from 44 to 76.
  const Rect set = {column.left + margin / 2, middle - fieldSize_.height, editor_->GetWidth() - margin, middle};
  AttributeList primary = Framed();
  primary.push_back({Attribute::FillColor, kSelectionColor});
  stops_[kSetStop] = &AddButton(set, WithPictures(primary, pictures_, kSet), [this] { Commit(); });
  stops_[kSetStop]->SetText(u"Set");
  const Rect cancel = set.Moved({0, set.Height()});
  stops_[kCancelStop] = &AddButton(cancel, WithPictures(Framed(), pictures_, kCancel), [this] { Cancel(); });
  stops_[kCancelStop]->SetText(u"Cancel");
}

void CPicker::BuildField(size_t index, const Rect& column) {
  const Rect increase = Rect::At(column.Origin(), {column.Width(), ScaleY(kArrowHeight)});
  const Rect field = Rect::At({column.left, increase.bottom}, fieldSize_);
  const Rect decrease = {column.left, field.bottom, column.right, column.bottom};
  AddButton(increase, WithPictures({}, pictures_, kIncrease), [this, index] { StepField(index, +1); });
  // Only the middle button becomes a stop. The arrows are left to the pointer, since Up and Down
  // do their work on the keyboard.
  stops_[index] = &AddButton(field, Framed(), [this, index] { Select(index); });
  AddButton(decrease, WithPictures({}, pictures_, kDecrease), [this, index] { StepField(index, -1); });
}

CButton& CPicker::AddButton(const Rect& area, AttributeSpan style, std::function<void()> action) {
  CButton& button = editor_->Add<CButton>();
  button.ApplyAttributes({{Attribute::X, area.left},
                          {Attribute::Y, area.top},
                          {Attribute::Width, area.Width()},
                          {Attribute::Height, area.Height()},
                          {Attribute::FontSize, Style().text.SizeOrDefault()},
                          {Attribute::TextColor, Style().textColor.normal}});
  // Applied after the common attributes, so a style can override them.
  button.ApplyAttributes(style);
  button.SetItem(this);
  button.SetCallback([this, action = std::move(action)](WidgetItem*, WidgetEvent& event) {
    // The action may close the editor and report to the owner while this callback is still
    // running, so the picker is held until it returns.
    const Ref<CElement> alive = KeepAlive();
    if (event.code == ItemEvent::Activated) action();
  });
  return button;
}

void CPicker::ShowFields() {
  for (size_t index = 0; index < kFieldCount; ++index) {
    const FieldRule& rule = rules_[index];
    // Always printed from working_, so the fields show the edit and not the stored value: day 5
    // appears as 05 between blanks.
    stops_[index]->SetText(engine::FormatWideString(rule.format, rule.Read(working_)));
  }
}

// "Set" and "Cancel" keep their fill when selected: only their outline shows it.
void CPicker::Select(size_t stop) {
  selected_ = stop;
  // All stops are written anew, which clears the earlier selection without having to remember it.
  for (size_t index = 0; index < kStopCount; ++index) {
    const bool selected = index == stop;
    stops_[index]->ApplyAttributes({{Attribute::StrokeColor, selected ? kAccentColor : kOutlineColor},
                                    {Attribute::HoverStrokeColor, selected ? kAccentColor : kHoverOutlineColor}});
    if (index < kFieldCount)
      stops_[index]->ApplyAttributes({{Attribute::FillColor, selected ? kFocusWashColor : kFieldColor}});
  }
}

// Moves a field by one and wraps at the ends: month 12 goes up to 1, and month 1 goes down to 12.
// A value outside the range is brought back in, so the year 1980 becomes 1990 going up and 2100
// going down.
void CPicker::StepField(size_t index, int step) {
  const FieldRule& rule = rules_[index];
  const int last = rule.Last(working_);
  const int next = rule.Read(working_) + step;
  const int wrapped = step > 0 ? rule.first : last;
  // Written before the day is checked, because the number of days depends on the new month and
  // year: 31 March stepped to April becomes 30 April, and stays at 30 when stepped on to May.
  rule.Write(working_, next < rule.first || next > last ? wrapped : next);
  // Another month or year may not have the day.
  working_.day = static_cast<uint8_t>(std::min<int>(working_.day, engine::CountDaysOfMonth(working_)));
  // Stepping with an arrow button also moves the selection to its field, so the keys carry on from
  // there.
  Select(index);
  ShowFields();
}

void CPicker::Commit() {
  const auto* current = std::get_if<efi::Time>(&GetValue());
  // Starts from the current value so that parts without a field keep it: a date picker leaves the
  // hours as they are now, not as they were when the editor opened. The working copy serves if the
  // value is no longer a time.
  efi::Time time = current ? *current : working_;
  for (const FieldRule& rule : rules_) rule.Write(time, rule.Read(working_));
  // Set before Close reports, so the picker already holds the new value when the owner hears of
  // it.
  SetValue(time);
  Close(time);
}

// Cancel reports an activation without a value.
void CPicker::Cancel() { Close(WidgetValue{}); }

// Tells three endings apart: Commit passes a time, Cancel passes an empty value, and the others
// pass nothing, which reports no activation. RefreshResumed follows in all three, to match the
// suspension in Activate.
void CPicker::Close(std::optional<WidgetValue> result) {
  if (!IsEditing()) return;
  const Ref<CElement> alive = KeepAlive();
  // editor_ is cleared before the removal, so a Close set off by it, through a loss of focus for
  // example, finds nothing open and returns.
  std::exchange(editor_, nullptr)->RemoveFromParent();
  label_.GetElement().SetVisible(true);
  GetElement().SetHeight(closedHeight_);
  // Goes out before refreshing resumes, so the owner has the result first.
  if (result) Report(ItemEvent::Activated, std::move(*result));
  Report(ItemEvent::RefreshResumed);
}

void CPicker::OnAuxiliaryPointer(const PointerEvent& event) {
  if (IsEditing() || !IsEnabled()) return CWidget::OnAuxiliaryPointer(event);
  Activate();
}

bool CPicker::OnKey(KeyAction action) {
  if (!IsEditing()) {
    if (action != KeyAction::Enter) return CWidget::OnKey(action);
    Activate();
    // An enabled picker uses up the key even when its value gave it nothing to open.
    return IsEnabled();
  }
  return OnEditorKey(action);
}

// Left and Right go round the fields; on "Set" or "Cancel" they, and Up and Down, go to the other one. Tab and
// Shift+Tab walk every stop, so that "Set" and "Cancel" can be reached from a field.
bool CPicker::OnEditorKey(KeyAction action) {
  const bool onField = selected_ < kFieldCount;
  switch (action) {
    case KeyAction::Left:
    case KeyAction::Right:
      if (onField) {
        // Adding one less than the count steps back without taking an unsigned number below zero:
        // from field 0, Left gives (0 + 2) % 3 = 2.
        Select((selected_ + (action == KeyAction::Right ? 1 : kFieldCount - 1)) % kFieldCount);
        return true;
      }
      [[fallthrough]];
    case KeyAction::Up:
    case KeyAction::Down:
      if (onField) {
        StepField(selected_, action == KeyAction::Up ? +1 : -1);
      } else {
        Select(selected_ == kSetStop ? kCancelStop : kSetStop);
      }
      return true;
    case KeyAction::Tab:
    case KeyAction::ShiftTab:
      // The same arithmetic over five stops: Shift+Tab on the first field gives (0 + 4) % 5 = 4,
      // which is Cancel.
      Select((selected_ + (action == KeyAction::Tab ? 1 : kStopCount - 1)) % kStopCount);
      return true;
    case KeyAction::Enter:
      // Enter on a field confirms just as it does on Set.
      if (selected_ == kCancelStop) {
        Cancel();
      } else {
        Commit();
      }
      return true;
    case KeyAction::Escape:
      // Unlike Cancel, Escape reports no activation at all.
      Close();
      return true;
    default:
      return false;
  }
}

void CPicker::OnPointerUpOutside(const PointerEvent& event) {
  // Only a release on a known element outside the picker closes the editor. One without a target
  // leaves it open.
  if (event.target && event.target != &GetElement() && !event.target->IsDescendantOf(GetElement())) Close();
}

void CPicker::OnFocusOut() {
  // Losing the focus discards the edit, and the editor is gone before the base handles the event.
  Close();
  CWidget::OnFocusOut();
}

}  // namespace ui
