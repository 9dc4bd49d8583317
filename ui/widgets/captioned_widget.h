// What buttons and labeled value rows share: a caption on a picture or a background, with an icon beside or above it,
// all of which change with the state.
#pragma once

#include "ui/widgets/widget.h"

namespace ui {

class CCaptionedWidget : public CWidget {
 public:
  const std::u16string& GetText() const { return text_; }
  // For a text that is not a setting's value.
  void SetText(std::u16string_view text);

  CElement& GetInnerContainer() override { return textPart_; }
  void UpdateVisualState() override;
  void SyncMarkedFlag() override { UpdateVisualState(); }

 protected:
  // `align` holds for a caption that stands alone and has been given no other.
  CCaptionedWidget(CElement& parent, Alignment align);

  void ApplyAttribute(const AttributeRecord& record) override;
  void OnValueChanged() override;
  void Arrange() override;

  // The widget last had the focus in a container that has now lost it.
  bool LooksMarked() const { return GetVisualState() == VisualState::Normal && GetElement().IsMarked(); }
  CElement& GetTextPart() const { return textPart_; }
  // Keeps the caption away from the right end.
  void ReserveAtRight(int width) { reservedWidth_ = width; }

 private:
  IconPlacement GetIconPlacement() const;
  int GetRoomForIcon() const;
  int GetRoomForFrame() const;
  void FitToCaption();
  void PlaceParts();

  CElement& icon_;
  CElement& textPart_;
  CTextLabel& label_;
  std::u16string text_;
  Alignment defaultAlign_;
  IconPlacement iconPlacement_ = IconPlacement::None;
  int textWidth_ = 200;
  int reservedWidth_ = 0;
  int givenHeight_ = 0;
  bool fitToText_ = false;
  bool wrapText_ = false;
  Color markedTextColor_ = kTransparent;
  PerState<Color> textBackground_;
};

}  // namespace ui
