// Tiles flowed into rows. The user changes their order within a row by dragging.
#pragma once

#include "ui/widgets/reorder_area.h"
#include "ui/widgets/widget.h"

namespace ui {

class CAutoLayoutContainer final : public CWidget {
 public:
  explicit CAutoLayoutContainer(CElement& parent) : CWidget(parent), tiles_(GetContent().Add<CReorderArea>()) {}

  CElement& GetInnerContainer() override { return tiles_.GetElement(); }
  bool OnKey(KeyAction action) override;
  void OnEvent(UiEvent event) override;

 private:
  void OnAttributesApplied() override;
  void Arrange() override { tiles_.GetElement().SetSize(GetContent().GetSize()); }

  CReorderArea& tiles_;
};

}  // namespace ui
