// Items in a column, in a row or in rows of tiles, which the user rearranges by dragging. An item changes places with
// each neighbour whose middle it passes, and the order of the focus follows when it is let go.
#pragma once

#include "ui/control.h"
#include "ui/widgets/guided_drag.h"

namespace ui {

enum class Arrangement : uint8_t { Column, Row, Tiles };

struct ReorderSettings {
  Arrangement arrangement = Arrangement::Column;
  Point margin;
  Point spacing;
};

class CReorderArea final : public CControl {
 public:
  struct Hooks {
    std::function<void(CElement& item, size_t index)> onAdded;
    // Gets the size that the items take, with the margins around them.
    std::function<void(Size extent)> onLaidOut;
    std::function<void(const CElement& item)> onDragged;
    std::function<void()> onDropped;
  };

  explicit CReorderArea(CElement& parent, Hooks hooks = {});

  void Configure(const ReorderSettings& settings);
  // In their present order.
  const std::vector<CElement*>& GetItems() const { return GetElement().GetLayout()->GetItems(); }

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnEvent(UiEvent event) override { GetElement().SendEventUp(event); }

 private:
  class Layout;

  void PlaceItems();
  void DragTo(Point wanted);
  bool PassNeighbor(CElement& item, bool forward);

  Hooks hooks_;
  Layout& layout_;
  ReorderSettings settings_;
  GuidedDrag drag_;
  // The place that is kept for the dragged item.
  Point home_;
};

}  // namespace ui
