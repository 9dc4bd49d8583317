// The control that shows text, in its element's foreground colour: wrapped, aligned, with inline colour codes and
// optionally a glow and a caret. With an auto-size flag on its element, SetText sizes the element to the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"
#include "ui/text_layout.h"

namespace ui {

class CTextLabel final : public CControl {
 public:
  static constexpr ClassNameTag kClassTag{u"CTextLabel"};

  explicit CTextLabel(CElement& parent) : CControl(parent) { SetClassTag(kClassTag); }

  const std::u16string& GetText() const { return text_; }
  void SetText(std::u16string_view text);

  int GetFontSize() const { return fontSize_; }
  // A size of 0 is ignored.
  void SetFontSize(int size) { Set(fontSize_, size > 0 ? size : fontSize_); }
  void SetFontFile(const std::optional<Guid>& file) { Set(fontFile_, file); }
  void SetColor(Color color) { GetElement().SetForegroundColor(color); }

  void SetHorizontalAlignment(Alignment alignment) { Set(horizontalAlignment_, alignment); }
  void SetVerticalAlignment(Alignment alignment) { Set(verticalAlignment_, alignment); }
  void SetWrap(Wrap wrap) { Set(wrap_, wrap); }
  // Lines are font size x multiplier + extra pixels apart.
  void SetLineSpacing(float multiplier, float extra);
  // The text keeps this distance from the element's edges, on both sides.
  void SetInsets(Point insets) { Set(insets_, insets); }

  // The glow is drawn while the element's GetGlowEnabled() is set.
  void SetGlowColor(Color color) { Set(glowColor_, color); }
  void SetGlowInset(int inset) { Set(glowInset_, inset); }
  // Blurs the text itself, in the element's blur style; 0 leaves it sharp.
  void SetBlurRadius(int radius) { Set(blurRadius_, radius); }

  // Shows the caret before the character at that index, or hides it.
  void SetCaret(std::optional<size_t> index);

  // The lines at the element's present width.
  const std::vector<TextLine>& GetLines() const;
  float GetLineHeight() const { return fontSize_ * lineMultiplier_ + lineExtra_; }
  int GetTextHeight() const { return HeightOfLines(GetLines().size()); }
  // Of the longest line if nothing were wrapped.
  int GetTextWidth() const;

  // Where a caret at that index stands: its line (one past the last after a final newline) and its x in the element.
  size_t LineOf(size_t index) const;
  int XOf(size_t index) const;
  // The caret index nearest to x in that line, or to a point of the element.
  size_t NearestIndexAt(size_t line, int x) const;
  size_t CaretIndexAt(Point point) const;

  void Draw(Canvas& canvas) override;

 private:
  template <typename T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    linesWidth_.reset();
    GetElement().Redraw();
  }

  void FitElementToText();
  const std::vector<TextLine>& LinesAt(int width) const;
  Ref<Font> GetLabelFont() const { return GetFont(fontSize_, fontFile_); }
  int HeightOfLines(size_t count) const { return static_cast<int>(count * GetLineHeight()); }
  Rect GetTextArea() const;
  size_t CountShownLines() const;
  int LeftOfLine(size_t line) const;
  int TopOfLine(size_t line) const;
  Rect GetInkBounds() const;
  void DrawLines(Canvas& canvas, std::optional<Color> onlyColor, int blurRadius, BlurStyle blurStyle) const;
  void DrawCaret(Canvas& canvas) const;

  std::u16string text_;
  int fontSize_ = 18;
  std::optional<Guid> fontFile_;
  Alignment horizontalAlignment_ = Alignment::Start;
  Alignment verticalAlignment_ = Alignment::Center;
  Wrap wrap_ = Wrap::Words;
  float lineMultiplier_ = 1.0f;
  float lineExtra_ = 4.0f;
  Point insets_;
  Color glowColor_ = kBlack;
  int glowInset_ = 4;
  int blurRadius_ = 0;
  std::optional<size_t> caret_;

  mutable std::vector<TextLine> lines_;
  // The width that lines_ was broken at; empty when it is out of date.
  mutable std::optional<int> linesWidth_;
};

}  // namespace ui
