#include "ui/text_label.h"

#include <cstdlib>

#include "include/core/SkBlurTypes.h"
#include "include/core/SkMaskFilter.h"
#include "ui/canvas.h"
#include "ui/glyph_run.h"

namespace ui {
namespace {

// Added to the height of a label that sizes itself.
constexpr int kHeightAllowance = 4;

int AlignedOffset(Alignment alignment, int room) {
  if (alignment == Alignment::Center) return room / 2;
  return alignment == Alignment::End ? room : 0;
}

SkBlurStyle ToSkBlurStyle(BlurStyle style) {
  constexpr SkBlurStyle kStyles[] = {kNormal_SkBlurStyle, kSolid_SkBlurStyle, kOuter_SkBlurStyle, kInner_SkBlurStyle};
  return kStyles[static_cast<size_t>(style)];
}

}  // namespace

void CTextLabel::SetText(std::u16string_view text) {
  if (text_.empty() && text.empty()) return;
  if (text_ != text) Set(text_, std::u16string(text));
  FitElementToText();
}

void CTextLabel::SetLineSpacing(float multiplier, float extra) {
  Set(lineMultiplier_, multiplier);
  Set(lineExtra_, extra);
}

void CTextLabel::SetCaret(std::optional<size_t> index) {
  if (std::exchange(caret_, index) != index) GetElement().Redraw();
}

void CTextLabel::FitElementToText() {
  CElement& element = GetElement();
  const int glowRoom = element.GetGlowEnabled() ? 2 * glowInset_ : 0;
  const auto heightAt = [&](int width) {
    return HeightOfLines(LinesAt(width).size()) + 2 * insets_.y + kHeightAllowance + glowRoom;
  };
  const auto width = [&] { return GetTextWidth() + 2 * insets_.x + glowRoom; };

  if (element.GetAutoSize()) {
    // A parent that takes its size from the label has no width to wrap at yet.
    const int room = element.GetParent() ? element.GetParent()->GetWidth() - 2 * insets_.x : 0;
    element.SetSize({width(), heightAt(room > 0 ? room : INT32_MAX)});
  } else if (element.GetAutoHeight()) {
    element.SetHeight(heightAt(GetTextArea().Width()));
  } else if (element.GetAutoWidth()) {
    element.SetWidth(width());
  }
}

const std::vector<TextLine>& CTextLabel::LinesAt(int width) const {
  if (linesWidth_ != width) {
    const Ref<Font> font = GetLabelFont();
    const Font::MeasuringIn color(*font, GetElement().GetForegroundColor());
    lines_ = BreakLines(text_, *font, width, wrap_);
  }
  linesWidth_ = width;
  return lines_;
}

const std::vector<TextLine>& CTextLabel::GetLines() const { return LinesAt(GetTextArea().Width()); }

int CTextLabel::GetTextWidth() const {
  int width = 0;
  for (const TextLine& line : LinesAt(INT32_MAX)) width = std::max(width, line.width);
  return width;
}

Rect CTextLabel::GetTextArea() const {
  const Size size = GetElement().GetSize();
  return Rect::At({insets_.x, insets_.y}, {size.width - 2 * insets_.x, size.height - 2 * insets_.y});
}

// A line is shown whole or not at all, but there is always room for one.
size_t CTextLabel::CountShownLines() const {
  const int roomAfterFirst = std::max(GetTextArea().Height() - fontSize_, 0);
  const size_t fitting = 1 + static_cast<size_t>(roomAfterFirst / std::max(GetLineHeight(), 1.0f));
  return std::min(GetLines().size(), fitting);
}

int CTextLabel::LeftOfLine(size_t line) const {
  const Rect area = GetTextArea();
  const int width = line < GetLines().size() ? GetLines()[line].width : 0;
  return area.left + AlignedOffset(horizontalAlignment_, std::max(area.Width() - width, 0));
}

int CTextLabel::TopOfLine(size_t line) const {
  const Rect area = GetTextArea();
  const int textHeight = HeightOfLines(std::max<size_t>(CountShownLines(), 1));
  return area.top + AlignedOffset(verticalAlignment_, area.Height() - textHeight) + HeightOfLines(line);
}

size_t CTextLabel::LineOf(size_t index) const {
  const std::vector<TextLine>& lines = GetLines();
  for (size_t line = 0; line < lines.size(); ++line) {
    if (index < lines[line].end) return line;
  }
  return lines.empty() || text_.ends_with(u'\n') ? lines.size() : lines.size() - 1;
}

int CTextLabel::XOf(size_t index) const {
  const size_t line = LineOf(index);
  if (line == GetLines().size()) return LeftOfLine(line);
  const size_t start = GetLines()[line].start;
  return LeftOfLine(line) + MeasureText(std::u16string_view(text_).substr(start, index - start), *GetLabelFont());
}

size_t CTextLabel::NearestIndexAt(size_t line, int x) const {
  if (line >= GetLines().size()) return text_.size();
  const TextLine& span = GetLines()[line];
  const Ref<Font> font = GetLabelFont();
  int left = LeftOfLine(line);
  for (size_t index = span.start; index < span.end;) {
    const TextToken token = ReadTextToken(text_, index);
    const int advance = token.IsDrawn() ? font->GetGlyph(token.character).advance : 0;
    const size_t next = index + token.length;
    // The place after the last character of a line belongs to the line below, if there is one.
    const bool endsLine = next == span.end && LineOf(next) != line;
    if (endsLine || 2 * (x - left) < advance) return index;
    left += advance;
    index = next;
  }
  return span.end;
}

size_t CTextLabel::CaretIndexAt(Point point) const {
  const int below = std::max(point.y - TopOfLine(0), 0);
  return NearestIndexAt(static_cast<size_t>(below / std::max(GetLineHeight(), 1.0f)), point.x);
}

Rect CTextLabel::GetInkBounds() const {
  Rect ink;
  const int height = static_cast<int>(GetLineHeight());
  for (size_t line = 0, count = CountShownLines(); line < count; ++line) {
    ink = ink.Union(Rect::At({LeftOfLine(line), TopOfLine(line)}, {GetLines()[line].width, height}));
  }
  // Accents and the tails of letters reach a little beyond the line.
  return ink.Grown(fontSize_ / 4);
}

void CTextLabel::Draw(Canvas& canvas) {
  const CElement& element = GetElement();
  if (!element.GetGlowEnabled() && blurRadius_ == 0 && !caret_) canvas.LimitTo(GetInkBounds());
  if (element.GetGlowEnabled()) DrawLines(canvas, glowColor_, glowInset_ - kGlowClearance, BlurStyle::Normal);
  DrawLines(canvas, std::nullopt, blurRadius_, element.GetBlurStyle());
  if (caret_) DrawCaret(canvas);
}

void CTextLabel::DrawLines(Canvas& canvas, std::optional<Color> onlyColor, int blurRadius, BlurStyle blurStyle) const {
  SkPaint paint;
  paint.setColor(onlyColor.value_or(GetElement().GetForegroundColor()));
  if (blurRadius > 0) paint.setMaskFilter(SkMaskFilter::MakeBlur(ToSkBlurStyle(blurStyle), BlurSigma(blurRadius)));
  const Ref<Font> font = GetLabelFont();
  GlyphRun run(canvas, *font, paint);
  if (onlyColor) run.IgnoreColorCodes();

  // The letters stand in the middle of their line.
  const int baseline = (static_cast<int>(GetLineHeight()) + font->GetAscent() - font->GetDescent()) / 2;
  for (size_t line = 0, count = CountShownLines(); line < count; ++line) {
    const TextLine& span = GetLines()[line];
    run.DrawLine(std::u16string_view(text_).substr(span.start, span.end - span.start),
                 {LeftOfLine(line), TopOfLine(line) + baseline});
  }
}

void CTextLabel::DrawCaret(Canvas& canvas) const {
  const size_t index = std::min(*caret_, text_.size());
  const int x = std::min(XOf(index), GetElement().GetWidth() - 1);
  const int top = TopOfLine(LineOf(index)) + (static_cast<int>(GetLineHeight()) - fontSize_) / 2;
  canvas.FillRect(Rect::At({x, top}, {1, fontSize_}), GetElement().GetForegroundColor());
}

}  // namespace ui
