#include "ui/layout.h"

#include "uefi/module_state.h"
#include "uefi/scope.h"
#include "ui/element.h"

namespace ui {
namespace {

struct BatchState {
  int depth = 0;
  std::vector<WeakRef<CElement>> deferred;
};

}  // namespace

void CLayout::RelinkChildren(CElement& element) {
  element.ReorderChildren(items_);
  element.Relayout();
}

LayoutBatch::LayoutBatch() { ++ModuleState<BatchState>().depth; }

LayoutBatch::~LayoutBatch() {
  if (--ModuleState<BatchState>().depth == 0) Flush();
}

void LayoutBatch::Flush() {
  BatchState& state = ModuleState<BatchState>();
  // The batch stays open meanwhile: a hundred rows that each find their height make their list due only once more.
  const ScopedValue open(state.depth, state.depth + 1);
  // Inner layouts were mostly noted after the ones around them. Taking the newest first lets each outer one run once,
  // when the sizes inside it are final.
  while (!state.deferred.empty()) {
    const std::vector<WeakRef<CElement>> due = std::exchange(state.deferred, {});
    for (auto element = due.rbegin(); element != due.rend(); ++element) {
      if (*element && (*element)->layoutDeferred_) (*element)->Relayout();
    }
  }
}

bool LayoutBatch::Defer(CElement& element) {
  BatchState& state = ModuleState<BatchState>();
  if (state.depth == 0) return false;
  element.layoutDeferred_ = true;
  state.deferred.push_back(&element);
  return true;
}

}  // namespace ui
