#include "pages/setup_entry.h"

#include "engine/boot/boot_flow.h"
#include "engine/hooks/default_handlers.h"
#include "engine/hooks/hooks.h"
#include "engine/variables/default_sets.h"
#include "engine/variables/variables.h"
#include "forms/browser/setup_run.h"
#include "forms/ifr/hii_parse.h"
#include "forms/ifr/package_changes.h"
#include "forms/tables/form_tables.h"
#include "forms/values/question_callbacks.h"
#include "pages/board/board_values.h"
#include "pages/board/easy_mode_page.h"
#include "pages/dialogs/setting_changes.h"
#include "pages/favorites/favorite_list.h"
#include "pages/run_state.h"
#include "ui/redraw_manager.h"

namespace pages {
namespace {

struct SetupEntry {
  bool dataLoaded = false;
  bool entered = false;
};

Status LoadSetupData() {
  engine::Flow().enterSetupRequested = false;
  RequireSetupAccess();

  TRY(forms::ParseHiiDatabase());
  RunState<SetupEntry>().dataLoaded = true;
  forms::RunFormCallbacksForAllPages(forms::CallbackReason::FormOpen);
  TRY(engine::LoadDefaultAndWorkingVariables());
  forms::RunFormCallbacksForAllPages(forms::CallbackReason::Retrieve);
  // Many drivers fill their forms in those callbacks.
  forms::ApplyPendingPackageNotifications();

  engine::RunHook(engine::Hook::FormsParsed, engine::ApplyPageFlagOverridesHook);
  engine::RunHook(engine::Hook::SetupStarted);
  if (const auto saved = forms::FindVariableByKey(engine::kSettingsSavedKey))
    engine::SetVariableAs<uint16_t>(*saved, 0);
  TakeEntryVariableSnapshot();
  LoadFavoriteList();
  InitSystemInfoSources();
  return Status::Success;
}

}  // namespace

void RequireSetupAccess() {
  forms::SignalSetupEnter();
  // The password prompt is text, and has drawn over the interface.
  ui::GetRedrawManager().MarkScreenDirty();
}

bool IsSetupDataLoaded() { return RunState<SetupEntry>().dataLoaded; }

bool IsSetupEntered() { return RunState<SetupEntry>().entered; }

Status EnterSetupUi() {
  if (!IsSetupEntered()) TRY(LoadSetupData());
  RunState<SetupEntry>().entered = true;
  ShowStartMode();
  return Status::Success;
}

}  // namespace pages
