#include "pages/advanced/special_references.h"

#include "engine/base/engine_state.h"
#include "engine/boot/start_option.h"
#include "engine/variables/variables.h"
#include "forms/health/driver_health.h"
#include "forms/security/drive_passwords.h"
#include "forms/values/listed_conditions.h"
#include "forms/values/question_callbacks.h"
#include "pages/dialogs/message_box.h"
#include "pages/dialogs/setup_actions.h"
#include "pages/screen_loan.h"

namespace pages {
namespace {

using forms::ListKind;

// Nothing is started on settings that still wait for their reset.
Status Launch(const std::function<Status()>& start) {
  if (engine::Changes().resetRequired) {
    OpenSaveAndResetDialog();
    return Status::Success;
  }
  if (engine::Engine().flags.stayInSetup) return Status::Success;
  const ScreenLoan loan;
  return start();
}

Status StartFirstOfPaths(std::u16string_view paths) {
  Status status = Status::NotFound;
  while (Failed(status) && !paths.empty() && paths.front() != u'|') {
    const std::u16string_view path = paths.substr(0, paths.find(u'|'));
    paths.remove_prefix(std::min(paths.size(), path.size() + 1));
    status = engine::KeepRefusal(status, engine::StartFileFromAnyFileSystem(path));
  }
  return status;
}

void SelectLegacyGroup(uint16_t position) {
  engine::SelectNthLegacyBootOption(position);
  const auto number = engine::CurrentBbsGroupOption();
  const engine::BootOptionRecord* group = number ? engine::FindBootOptionByNumber(*number) : nullptr;
  if (group) engine::SetVariableAs(engine::kLegacyGroupVariable, group->number);
  engine::SetVariableAs<uint16_t>(engine::kLegacyDeviceCountVariable, group ? group->devices.size() : 0);
}

bool RunListAction(forms::ControlRecord& control, const forms::ListedCondition& condition) {
  const uint16_t entry = condition.value;
  switch (condition.listed->kind) {
    case ListKind::BootEntries:
      Launch([entry] { return engine::BootEntryByIndex(entry, engine::EntryOrder::Table); });
      return true;
    case ListKind::PageActions:
      RunPageAction(static_cast<efi::PageAction>(entry));
      return true;
    case ListKind::DriverNotify:
      forms::NotifyQuestionChanged(control.handle, entry, condition.variable);
      break;
    case ListKind::BbsGroups:
      SelectLegacyGroup(entry);
      break;
    case ListKind::Drives:
      forms::UpdateDriveSecurityVariable(entry);
      break;
    case ListKind::HealthDrivers:
      forms::RefreshDriverHealthControllerList(entry);
      break;
    case ListKind::HealthControllers:
      forms::RunDriverHealthAction(control, entry);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace

bool RunSpecialReferenceAction(forms::ControlRecord& control) {
  const auto condition = forms::FindControlConditionOp(control);
  if (!condition) return false;
  const forms::ListedVariableRecord& listed = *condition->listed;
  if (listed.runsAction) return RunListAction(control, *condition);
  if (!listed.startsFirmwareFile && !listed.startsPath) return false;

  const Status status = Launch([&listed] {
    const Status fromFirmware =
        listed.startsFirmwareFile ? engine::StartFirmwareVolumeFile(listed.guid) : Status::NotFound;
    return Failed(fromFirmware) && listed.startsPath ? StartFirstOfPaths(listed.paths) : fromFirmware;
  });
  if (Failed(status)) {
    ShowNotice({Str::Warning, engine::IsSecureBootRefusal(status) ? Str::ShellBlockedBySecureBoot : Str::NoShellFound});
  }
  return true;
}

}  // namespace pages
