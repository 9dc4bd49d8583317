// What a box covers, kept so that it can be put back. On the text screen these are cells; over the logo or the
// graphical setup they are pixels, which no flush could bring back.
#pragma once

#include <optional>
#include <vector>

#include "engine/graphics/image.h"
#include "engine/text/text_screen.h"

namespace forms {

class Backdrop {
 public:
  Backdrop(int firstRow, int lastRow);
  Backdrop(const Backdrop&) = delete;
  ~Backdrop();

 private:
  enum class Scene : uint8_t { Text, Logo, Setup, Boot };

  static Scene CurrentScene();
  void KeepPixels();
  void PretendRowsAreFlushed() const;

  Scene scene_ = CurrentScene();
  engine::TextSize screenSize_ = engine::TextScreenSize();
  int firstRow_;
  int lastRow_;
  std::vector<engine::TextCell> cells_;
  std::optional<engine::DecodedImage> pixels_;
  uint32_t pixelTop_ = 0;
};

}  // namespace forms
