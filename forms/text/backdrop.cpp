#include "forms/text/backdrop.h"

#include <algorithm>

#include "engine/base/engine_state.h"
#include "engine/graphics/drawing.h"
#include "engine/graphics/screen.h"
#include "engine/text/text_metrics.h"

namespace forms {

Backdrop::Backdrop(int firstRow, int lastRow)
    : firstRow_(std::clamp(firstRow, 0, screenSize_.rows - 1)),
      lastRow_(std::clamp(lastRow, firstRow_, screenSize_.rows - 1)) {
  cells_.assign(engine::TextRow(firstRow_).data(), std::to_address(engine::TextRow(lastRow_).end()));
  if (scene_ == Scene::Logo || scene_ == Scene::Setup) KeepPixels();
}

Backdrop::~Backdrop() {
  if (engine::TextScreenSize() != screenSize_) return;
  std::copy(cells_.begin(), cells_.end(), engine::TextRow(firstRow_).data());

  // A box that does not wait can outlive its scene, and the screen then belongs to someone else.
  const Scene now = CurrentScene();
  if (now != scene_ && now != Scene::Text) return;
  if (pixels_ && now == scene_) {
    engine::DrawImagePlaced(*pixels_, {.y = pixelTop_});
    PretendRowsAreFlushed();
  } else {
    engine::FlushTextRows(firstRow_, lastRow_);
  }
}

Backdrop::Scene Backdrop::CurrentScene() {
  const engine::EngineStatus& status = engine::Engine();
  if (status.state == engine::EngineState::Booting) return Scene::Boot;
  if (status.state >= engine::EngineState::SetupEntered) return Scene::Setup;
  return status.graphicalPostActive ? Scene::Logo : Scene::Text;
}

void Backdrop::KeepPixels() {
  // The console centres its grid on the screen.
  const engine::PixelSize screen = engine::GetGraphicsResolution();
  const uint32_t gridHeight = engine::ConsoleTextSize().value_or(screenSize_).rows * engine::kGlyphHeight;
  if (gridHeight > screen.height) return;
  pixelTop_ = (screen.height - gridHeight) / 2 + (engine::ConsoleMargins().rows + firstRow_) * engine::kGlyphHeight;

  const uint32_t height = (lastRow_ - firstRow_ + 1) * engine::kGlyphHeight;
  Result<engine::DecodedImage> band = engine::CopyFromScreen({.y = pixelTop_, .size = {screen.width, height}});
  if (!band) return;
  pixels_ = std::move(*band);
  PretendRowsAreFlushed();
}

// Keeps the flush from painting blanks over the picture beside the box.
void Backdrop::PretendRowsAreFlushed() const {
  std::copy(cells_.begin(), cells_.end(), engine::FlushedTextRow(firstRow_).data());
}

}  // namespace forms
