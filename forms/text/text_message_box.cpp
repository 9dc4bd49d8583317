#include "forms/text/text_message_box.h"

#include <algorithm>

#include "engine/base/engine_state.h"
#include "engine/graphics/screen.h"
#include "engine/strings/hii_strings.h"
#include "engine/text/text_metrics.h"
#include "uefi/log.h"
#include "uefi/text.h"

namespace forms {
namespace {

using efi::BoxType;
using efi::TextColor;
using engine::GetTextColumns;

constexpr int kMaxWidth = 45;
constexpr int kMinProgressWidth = 22;
constexpr int kLegendMargins = 8;
constexpr int kMaxButtonWidth = 10;
constexpr int kFrameRows = 4;   // The border, and a blank row on either side of the message.
constexpr int kFooterRows = 2;  // A divider, and the buttons or the bar.
constexpr int kComplete = 100;

engine::CellAttribute ColorsOf(efi::BoxColor color) {
  switch (color) {
    case efi::BoxColor::Information:
      return efi::TextAttribute(TextColor::Blue, TextColor::LightGray);
    case efi::BoxColor::Success:
      return efi::TextAttribute(TextColor::White, TextColor::Green);
    case efi::BoxColor::Warning:
    case efi::BoxColor::Error:
      return efi::TextAttribute(TextColor::White, TextColor::Red);
    case efi::BoxColor::Notice:
    case efi::BoxColor::Remark:
      return efi::TextAttribute(TextColor::White, TextColor::LightGray);
    default:
      return efi::TextAttribute(TextColor::White, TextColor::Blue);
  }
}

std::vector<std::u16string> StandardButtons(BoxType kind) {
  const auto label = [](Str id) {
    return std::u16string(engine::CutToColumns(engine::GetHiiString(id), kMaxButtonWidth));
  };
  if (kind == BoxType::Ok) return {label(Str::Ok)};
  if (kind == BoxType::OkCancel) return {label(Str::Ok), label(Str::Cancel)};
  if (kind == BoxType::YesNo) return {label(Str::Yes), label(Str::No)};
  return {};
}

// Every block stands for the same whole number of percent, so the bar grows evenly and is as good as complete at 99.
int ProgressBlocks(int percent, int columns) {
  if (percent == kComplete || columns <= 0) return std::max(columns, 0);
  int blocks = columns;
  while (kComplete % blocks != 0 && (kComplete - 1) % blocks != 0 && (kComplete - 2) % blocks != 0) --blocks;
  return std::min(percent / (kComplete / blocks), blocks);
}

}  // namespace

// A box type holds the buttons in its low nibble and the alignment of the message in its high one.
constexpr uint8_t kButtonKindMask = 0x0F;
constexpr int kAlignmentShift = 4;

BoxType ButtonKindOf(BoxType type) {
  const auto kind = static_cast<BoxType>(static_cast<uint8_t>(type) & kButtonKindMask);
  return kind <= BoxType::Progress ? kind : BoxType::Ok;
}

engine::TextAlignment AlignmentOf(BoxType type) {
  const auto alignment = static_cast<engine::TextAlignment>(static_cast<uint8_t>(type) >> kAlignmentShift);
  return alignment <= engine::TextAlignment::Right ? alignment : engine::TextAlignment::Center;
}

TextMessageBox::TextMessageBox(Content content)
    : frame_(TextPopupFrame::Style::Plain, ColorsOf(content.color)),
      kind_(ButtonKindOf(content.type)),
      alignment_(AlignmentOf(content.type)),
      answersEnter_(kind_ != BoxType::NoButtons),
      message_(std::move(content.message)),
      buttons_(kind_ == BoxType::Custom ? std::move(content.customButtons) : StandardButtons(kind_)) {
  frame_.SetTitle(std::move(content.title));
  if (kind_ == BoxType::NoButtons || kind_ == BoxType::Progress) frame_.SetLegend(std::move(content.legend));

  // Whatever a loader has left on the screen is unknown to us.
  if (engine::Engine().state == engine::EngineState::Booting) {
    engine::ClearGraphicsScreen();
    engine::ClearTextScreen();
  }
  Layout();
  Draw();
  Log("text box shown: {}", frame_.title());
}

TextMessageBox::~TextMessageBox() { Log("text box closed: {}", frame_.title()); }

void TextMessageBox::SetProgress(size_t percent, std::optional<std::u16string> message) {
  percent_ = static_cast<int>(std::min<size_t>(percent, kComplete));
  if (message) message_ = std::move(*message);
  Layout();
  Draw();
}

std::optional<uint8_t> TextMessageBox::HandleKey(const TextKey& key) {
  if (key.action == engine::KeyAction::Escape) return efi::kSecondButton;
  if (key.action == engine::KeyAction::Enter && answersEnter_) return selected_;
  if (key.action == engine::KeyAction::Left && selected_ > 0) --selected_;
  if (key.action == engine::KeyAction::Right && selected_ + size_t{1} < buttons_.size()) ++selected_;
  Draw();
  return std::nullopt;
}

// The width below which the buttons would touch each other or the border.
int TextMessageBox::FooterWidth() const {
  if (kind_ == BoxType::Progress) return kMinProgressWidth;
  int widest = 0;
  for (const std::u16string& button : buttons_) widest = std::max(widest, GetTextColumns(button));
  const int slots = static_cast<int>(buttons_.size()) + (kind_ == BoxType::Custom ? 0 : 1);
  return slots * (widest + 2) + 2;
}

int TextMessageBox::ButtonColumn(int index, int labelWidth) const {
  const engine::TextRect& box = frame_.box();
  if (kind_ == BoxType::Ok) return box.left + box.width / 2;
  if (kind_ != BoxType::Custom) return box.left + (index + 1) * (box.width / 3) - 2;
  const int slot = (box.width - 2) / static_cast<int>(buttons_.size());
  return box.left + 1 + index * slot + (slot - labelWidth) / 2;
}

void TextMessageBox::Layout() {
  // An open box only grows, so that it does not jump about with each new message.
  const int text = std::max(engine::GetWidestLineColumns(message_), GetTextColumns(frame_.title()));
  const int legend = frame_.legend().empty() ? 0 : GetTextColumns(frame_.legend()) + kLegendMargins;
  const int width =
      std::min(std::max({text + TextPopupFrame::kMargins, legend, FooterWidth(), frame_.box().width}), kMaxWidth);

  lines_ = engine::WordWrapText(message_, width - 2);
  const int lineCount = static_cast<int>(std::min<size_t>(lines_.size(), engine::kFullTextScreen.rows));
  frame_.Place(width, std::max(lineCount + kFrameRows + (HasFooter() ? kFooterRows : 0), frame_.box().height));
}

void TextMessageBox::Draw() const {
  frame_.Draw();
  const engine::TextRect& box = frame_.box();
  const int messageEnd = box.LastRow() - (HasFooter() ? kFooterRows : 0);
  int row = box.top + kFrameRows / 2;
  for (const std::u16string& line : lines_) {
    if (row >= messageEnd) break;
    engine::DrawAlignedText(box.left + 1, box.LastColumn(), row++, alignment_, line, frame_.colors());
  }

  if (HasFooter()) engine::DrawBoxDivider(box, messageEnd);
  if (kind_ == BoxType::Progress) DrawProgress(messageEnd + 1);
  DrawButtons(messageEnd + 1);
  frame_.Flush();
}

void TextMessageBox::DrawButtons(int row) const {
  const int count = static_cast<int>(buttons_.size());
  for (int index = 0; index < count; ++index) {
    const std::u16string_view label = engine::CutToColumns(buttons_[index], (frame_.box().width - 2) / count);
    engine::DrawTextAt({ButtonColumn(index, GetTextColumns(label)), row}, label,
                       index == selected_ ? engine::kBrightText : frame_.colors());
  }
}

void TextMessageBox::DrawProgress(int row) const {
  const engine::TextRect& box = frame_.box();
  engine::DrawAlignedText(box.left, box.left + box.width, row - 1, engine::TextAlignment::Center,
                          Widen(std::to_string(percent_)) + u"%");
  engine::DrawTextAt({box.left + 1, row}, std::u16string(ProgressBlocks(percent_, box.width - 2), u'█'),
                     engine::WithForeground(frame_.colors(), TextColor::Cyan));
}

}  // namespace forms
