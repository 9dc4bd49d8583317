// The layout of lists: the visible children one after the other, in a column or a row.
#pragma once

#include <functional>

#include "ui/layout.h"
#include "ui/widgets/attributes.h"

namespace ui {

class LinearLayout final : public CLayout {
 public:
  // `onLaidOut` is told where the last child ends, or 0 if there is none.
  explicit LinearLayout(ListDirection direction, std::function<void(int extent)> onLaidOut = nullptr)
      : direction_(direction), onLaidOut_(std::move(onLaidOut)) {}

  void SetOrientation(ListDirection direction) { direction_ = direction; }
  void SetStart(int start) { start_ = start; }
  void SetSpacing(int spacing) { spacing_ = spacing; }

  void Apply(CElement& element) override;

 private:
  ListDirection direction_;
  int start_ = 0;
  int spacing_ = 0;
  std::function<void(int extent)> onLaidOut_;
};

}  // namespace ui
