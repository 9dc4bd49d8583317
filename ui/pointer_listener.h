// For objects that follow the pointer wherever it goes, whatever element is under it.
#pragma once

#include "ui/geometry.h"
#include "ui/ref.h"

namespace ui {

class IPointerListener : public Watchable {
 public:
  virtual void OnPointerMove(Point screenPosition) = 0;
  // The application has dropped the listener: the press it was following will see no release.
  virtual void OnPointerCancelled() = 0;

 protected:
  ~IPointerListener() = default;
};

}  // namespace ui
