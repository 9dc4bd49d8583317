// The plain picture of the page layouts: a logo, an icon, a coloured plane. It may have another picture for being
// disabled, and one that is laid over it when the pointer comes, and stays there after it has gone.
#pragma once

#include "ui/widgets/widget.h"

namespace ui {

class CStateImageView : public CWidget {
 public:
  explicit CStateImageView(CElement& parent);

  CElement& GetInnerContainer() override { return base_; }
  void UpdateVisualState() override;

 protected:
  void Arrange() override;

 private:
  CElement& base_;
  CElement& overlay_;
};

}  // namespace ui
