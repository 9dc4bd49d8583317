#include "pages/dialogs/date_time_popup.h"

#include <algorithm>

#include "engine/base/calendar.h"
#include "pages/dialogs/dialog_frame.h"
#include "pages/dialogs/message_box.h"
#include "pages/run_state.h"
#include "pages/screen_stack.h"
#include "pages/theme/common_styles.h"
#include "uefi/log.h"
#include "uefi/services.h"

namespace pages {
namespace {

enum class Row { Date, Time, Buttons };

constexpr uint16_t kFirstYear = 1998;
constexpr uint16_t kLastYear = 2097;

struct EditedTime {
  efi::Time time{};
  bool live = false;
};

EditedTime& State() { return RunState<EditedTime>(); }

// A field takes any number of its length, and `set` makes the nearest sense of it.
struct TimeField {
  Str label;
  uint16_t largest;
  uint16_t (*get)(const efi::Time&);
  void (*set)(efi::Time&, uint16_t);
};

template <auto kMember>
uint16_t Get(const efi::Time& time) {
  return time.*kMember;
}

template <auto kMember, uint16_t kFirst, uint16_t kLast>
void SetNearest(efi::Time& time, uint16_t value) {
  time.*kMember = std::clamp(value, kFirst, kLast);
  time.day = std::min<int>(time.day, engine::CountDaysOfMonth(time));
}

template <auto kMember, uint16_t kLast>
void SetOrWrap(efi::Time& time, uint16_t value) {
  time.*kMember = value <= kLast ? value : 0;
}

using efi::Time;

constexpr TimeField kDateFields[] = {
    {Str::Month, 99, Get<&Time::month>, SetNearest<&Time::month, 1, 12>},
    {Str::Day, 99, Get<&Time::day>, SetNearest<&Time::day, 1, 31>},
    {Str::Year, 9999, Get<&Time::year>, SetNearest<&Time::year, kFirstYear, kLastYear>},
};

constexpr TimeField kTimeFields[] = {
    {Str::Hour, 99, Get<&Time::hour>, SetOrWrap<&Time::hour, 23>},
    {Str::Minute, 99, Get<&Time::minute>, SetOrWrap<&Time::minute, 59>},
    {Str::Second, 99, Get<&Time::second>, SetOrWrap<&Time::second, 59>},
};

void SaveDateTimePopup() {
  const Status status = RuntimeServices().SetTime(&State().time);
  Log("clock set: {}", status);
  if (Succeeded(status)) return CloseTopPopup();
  RunMessageBox({Str::Error, Str::ClockNotSet});
}

constexpr int kBandTop = 216;
constexpr int kBandHeight = 351;
constexpr int kFirstFieldX = 370;
constexpr int kFieldWidth = 70;
constexpr int kSeparatorWidth = 22;

constexpr auto kRow = style::Make({{Attribute::Navigation, ui::Navigation::RowBetweenOthers}});
constexpr auto kFieldLabel = style::Text(10);
constexpr auto kField = style::Extend(
    style::kEditBox,
    {{Attribute::FontSize, font_size::kTitle}, {Attribute::TextX, 0}, {Attribute::TextAlign, ui::Alignment::Center}});
constexpr auto kSeparator = style::Label(24, color::kText, ui::Alignment::Center);

constexpr PageLayoutEntry kLayout[] = {
    {.kind = WidgetKind::StaticText, .place = {254, 224, 512}, .style = style::kTitle, .text = Str::DateTimeTitle},
    {.kind = WidgetKind::StaticText, .place = {254, 251, 512}, .style = style::kBody, .text = Str::DateTimeText},
    {.id = Row::Date, .kind = WidgetKind::Page, .place = {0, 306, 1024, 80}, .style = kRow},
    {.id = Row::Time, .kind = WidgetKind::Page, .place = {0, 386, 1024, 80}, .style = kRow},
    {.id = Row::Buttons, .kind = WidgetKind::Page, .place = {0, 512, 1024, 80}, .style = kRow},
    {.parent = Row::Buttons,
     .kind = WidgetKind::Button,
     .place = {493, 10},
     .style = style::kButton,
     .text = Str::DateTimeSave,
     .action = SaveDateTimePopup},
    {.parent = Row::Buttons,
     .kind = WidgetKind::Button,
     .place = {633, 10},
     .style = style::kButton,
     .text = Str::DateTimeCancel,
     .action = CloseTopPopup},
};

void BindField(PageItemNode& box, const TimeField& field) {
  box.ShowValue(ValueKind::Unsigned16, [&field] { return uint64_t{field.get(State().time)}; });
  box.record.domain = [&field] { return ui::NumberRange{.maximum = field.largest, .step = 1}; };
  box.record.onEvent = [](ui::WidgetEvent& event) {
    if (event.code == ui::ItemEvent::Editing) State().live = false;
  };
  box.record.onActivate = [&field](const ui::WidgetEvent& event) {
    field.set(State().time, static_cast<uint16_t>(event.Number()));
    RefreshTopScreen();
  };
}

void AddFields(PageItemNode& row, std::span<const TimeField> fields, Str separator) {
  int x = kFirstFieldX;
  for (const TimeField& field : fields) {
    if (&field != &fields.front()) {
      const Place between{x - kSeparatorWidth, 34, kSeparatorWidth, 46};
      AppendItem(row, {.kind = WidgetKind::StaticText, .place = between, .style = kSeparator, .text = separator});
    }
    AppendItem(row, {.kind = WidgetKind::StaticText, .place = {x, 17, 90}, .style = kFieldLabel, .text = field.label});
    BindField(AppendItem(row, {.kind = WidgetKind::EditBox, .place = {x, 34, kFieldWidth, 46}, .style = kField}),
              field);
    x += kFieldWidth + kSeparatorWidth;
  }
}

void TickDateTimePopup() {
  if (!State().live) return;
  State().time = CurrentTime().ValueOr(State().time);
  RefreshTopScreen();
}

}  // namespace

void OpenDateTimePopup() {
  // A clock that has lost its time may refuse to be read, and that is when it most needs setting.
  efi::Time earliest{};
  earliest.year = kFirstYear;
  earliest.month = earliest.day = 1;
  State() = {.time = CurrentTime().ValueOr(earliest), .live = true};

  const PageTree popup = BuildDialogTree(kBandHeight, kLayout, kBandTop);
  AddFields((*popup)[Row::Date], kDateFields, Str::DateSeparator);
  AddFields((*popup)[Row::Time], kTimeFields, Str::TimeSeparator);
  popup->record.onTick = TickDateTimePopup;
  ShowPopup(*popup);
  Log("date and time shown");
}

}  // namespace pages
