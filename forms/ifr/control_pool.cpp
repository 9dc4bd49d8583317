#include "forms/ifr/control_pool.h"

#include <map>

#include "forms/tables/form_tables.h"
#include "forms/values/question_callbacks.h"
#include "forms/values/question_values.h"
#include "uefi/event.h"
#include "uefi/module_state.h"

namespace forms {
namespace {

struct ControlPool {
  std::vector<ControlRecord*> released;
  std::map<const ControlRecord*, Event> refreshEvents;
};

void OnRefreshGroupSignalled(const ControlRecord& control) {
  RefreshControlValueFromStorage(control);
  if (!control.callback) return;
  SaveControlValueBeforeChange(&control);
  InvokeQuestionCallback(control, CallbackReason::Change);
}

void RegisterRefreshGroup(const ControlRecord& control) {
  const IfrOp group = control.op.Scope().Find(efi::IfrOpcode::RefreshId);
  if (!group) return;
  Result<Event> event = Event::InGroup(group.As<Guid>(), [&control] { OnRefreshGroupSignalled(control); });
  if (event) ModuleState<ControlPool>().refreshEvents[&control] = std::move(*event);
}

ControlRecord& AllocateControlRecord() {
  std::vector<ControlRecord*>& released = ModuleState<ControlPool>().released;
  if (released.empty()) return Tables().controls.emplace_back();
  ControlRecord& record = *released.back();
  released.pop_back();
  return record;
}

}  // namespace

ControlRecord& AppendControlRecord(PageRecord& page, ControlRecord control) {
  ControlRecord& record = AllocateControlRecord();
  record = std::move(control);
  record.page = page.index;
  page.controls.push_back(&record);
  if (record.refreshedByEvent) RegisterRefreshGroup(record);
  return record;
}

void ReleaseControlRecord(ControlRecord& control) {
  ControlPool& pool = ModuleState<ControlPool>();
  pool.refreshEvents.erase(&control);
  control = {};
  pool.released.push_back(&control);
}

void ResetControlPool() { ModuleState<ControlPool>() = {}; }

}  // namespace forms
