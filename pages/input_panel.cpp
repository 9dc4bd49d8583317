#include "pages/input_panel.h"

#include "engine/base/contains.h"
#include "pages/run_state.h"
#include "ui/widgets/pointer_overlay.h"

namespace pages {
namespace {

struct ScreensWithPanel {
  std::vector<ui::WeakRef<PageItemNode>> roots;
};

}  // namespace

void ShowInputPanelWith(PageItemNode& root) {
  auto& roots = RunState<ScreensWithPanel>().roots;
  std::erase(roots, nullptr);
  roots.emplace_back(&root);
}

void UpdateInputPanel(const PageItemNode& root) {
  const auto& roots = RunState<ScreensWithPanel>().roots;
  ui::SetPointerOverlayShown(engine::Contains(roots, &root));
}

}  // namespace pages
