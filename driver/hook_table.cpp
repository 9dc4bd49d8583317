// The hook table. A board joins the engine by adding its handlers to these rows; they run from left to right.
#include "engine/hooks/hook_table.h"

#include "driver/wiring.h"
#include "engine/graphics/screen.h"
#include "engine/hooks/default_handlers.h"
#include "engine/platform/board_listeners.h"
#include "engine/platform/board_settings.h"
#include "engine/platform/legacy_tables.h"
#include "engine/platform/secure_boot_state.h"
#include "engine/platform/setup_exit.h"
#include "engine/post/hot_keys.h"
#include "engine/post/logo.h"
#include "engine/post/password_checks.h"
#include "engine/security/passwords.h"
#include "engine/text/text_boxes.h"
#include "forms/security/drive_unlock.h"
#include "forms/values/changes.h"
#include "pages/board/board_handlers.h"
#include "pages/board/board_service.h"
#include "pages/board/drive_names.h"

namespace driver {
namespace {

using namespace engine;

Status LoadDefaultsHook(const VariableSet& defaults, const MessagePopupDescriptor* question) {
  if (question && !Confirm(*question)) return Status::Aborted;
  return forms::LoadDefaultsIntoWorkingCopy(defaults);
}

constexpr HookRow kRows[] = {
    {Hook::PostLogo,
     {ShowPostLogoHook, pages::ApplyPendingResetRequest, ShowHighResolutionPromptImage,
      SignalConsoleInputReadyHandler}},
    {Hook::SetupPassword,
     {CheckSystemPasswordHook, pages::RenameBootOptionsByDrive, NotifyBoardProtocolOnPasswordHook}},
    {Hook::BeforeBootAttempts, {}},
    {Hook::DriverEntry, {InitOsIndicationsHook, InstallPostKeyStateProtocol}},
    {Hook::BootFlowStart, {}},
    {Hook::KeyPoll, {PollPostHotKeysHook, ForwardKeyPollToBoardProtocol}},
    {Hook::BeforeLegacyBoot, {SetModeFromEdidPreferredTiming, ClearLegacyRsdpCopyHandler}},
    {Hook::AfterLegacyBoot, {DeleteLastBootVariable, pages::ProcessBbsBootCurrent}},
    {Hook::BeforeUefiBoot,
     {SetModeFromEdidPreferredTiming, PublishLegacyTablesHandler, CallHookProtocolFirstFunction,
      StartWindowsBootManagerHandler}},
    {Hook::AfterUefiBoot, {CallHookProtocolSecondFunction}},
    {Hook::SettingsSaved, {IncrementSaveCounterHandler}},
    {Hook::DefaultsLoaded, {PublishSecureBootStateHandler, PublishTpmStateHandler}},
    {Hook::TimeoutLoop, {}},
    {Hook::KeyRefused, {}},
    {Hook::UserDefaultsRestored, {}},
    {Hook::DefaultSetsBuilt, {}},
    {Hook::ChangesDiscarded, {PublishSecureBootStateHandler}},
    {Hook::VariableChanged, {}},
    {Hook::BootMenuChoice, {RecordBbsPopupAndBoot}},
    {Hook::BeforeSetupReset, {ClearExtendedCmosFlagHandler, DisableSsPreservationHandler}},
    {Hook::BeforeBootEntry, {}},
    {Hook::PostScreenReady, {}},
    {Hook::FormsParsed,
     {ApplyPageFlagOverridesHook, CaptureCpuFamilyVariable800F00Handler, CaptureCpuFamilyVariable810F00Handler}},
    {Hook::TextPostScreen, {SignalConsoleInputReadyHandler}},
    {Hook::LogoDismissed, {}},
    {Hook::SetupStarted, {RegisterSaveAdjustmentHandler, pages::InstallBoardServiceProtocol}},
};

constexpr HookTable kHookTable = {
    .rows = kRows,
    .postPassword = {GatePostPasswordCheck, forms::RegisterDriveSecurityNotify},
    .mapKey = {MapKeyToActionDefault},
    .encodePassword = {ScramblePasswordHook},
    .colorScheme = {GetColorSchemeDefault},
    .loadDefaults = {LoadDefaultsHook},
    .mapMouseEvent = {MapMouseEventToActionDefault},
};

}  // namespace

void BindHooks() { UseHookTable(kHookTable); }

}  // namespace driver
