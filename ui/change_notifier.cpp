#include "ui/change_notifier.h"

#include "uefi/module_state.h"

namespace ui {
namespace {

struct NotifierRegistry {
  std::vector<WeakRef<CChangeNotifier>> marked;
  // Kept here so that a delivery started inside a handler carries on with the same queue.
  size_t delivered = 0;
};

}  // namespace

void CChangeNotifier::MarkChanged() {
  if (!std::exchange(pending_, true)) ModuleState<NotifierRegistry>().marked.push_back(this);
}

void DeliverPendingNotifications() {
  NotifierRegistry& registry = ModuleState<NotifierRegistry>();
  while (registry.delivered < registry.marked.size()) {
    CChangeNotifier* notifier = registry.marked[registry.delivered++].get();
    if (!notifier) continue;
    notifier->pending_ = false;
    // A copy, since the handler may destroy its notifier.
    const std::function<void()> onChanged = notifier->onChanged_;
    onChanged();
  }
  registry.marked.clear();
  registry.delivered = 0;
}

}  // namespace ui
