#include "pages/run_state.h"

#include <vector>

namespace pages {
namespace {

struct RunEnd {
  std::vector<void (*)()> drops;
};

}  // namespace

void AtEndOfRun(void (*drop)()) { ModuleState<RunEnd>().drops.push_back(drop); }

void DropRunStates() {
  auto& drops = ModuleState<RunEnd>().drops;
  while (!drops.empty()) {
    const auto drop = drops.back();
    drops.pop_back();
    drop();
  }
}

}  // namespace pages
