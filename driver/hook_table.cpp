// The hook table. A board joins the engine by adding its handlers to these rows; they run from left to right.
#include "engine/hooks/hook_table.h"

#include "driver/wiring.h"
#include "engine/graphics/screen.h"
#include "engine/hooks/default_handlers.h"
#include "engine/post/hot_keys.h"
#include "engine/post/logo.h"
#include "engine/post/password_checks.h"
#include "engine/security/passwords.h"
#include "engine/text/text_boxes.h"
#include "forms/values/changes.h"

namespace driver {
namespace {

using namespace engine;

Status LoadDefaultsHook(const VariableSet& defaults, const MessagePopupDescriptor* question) {
  if (question && !Confirm(*question)) return Status::Aborted;
  return forms::LoadDefaultsIntoWorkingCopy(defaults);
}

constexpr HookRow kRows[] = {
    {Hook::PostLogo, {ShowPostLogoHook, ShowHighResolutionPromptImage}},
    {Hook::SetupPassword, {CheckSystemPasswordHook}},
    {Hook::BeforeBootAttempts, {}},
    {Hook::DriverEntry, {InitOsIndicationsHook, InstallPostKeyStateProtocol}},
    {Hook::BootFlowStart, {}},
    {Hook::KeyPoll, {PollPostHotKeysHook}},
    {Hook::BeforeLegacyBoot, {SetModeFromEdidPreferredTiming}},
    {Hook::AfterLegacyBoot, {DeleteLastBootVariable}},
    {Hook::BeforeUefiBoot, {SetModeFromEdidPreferredTiming}},
    {Hook::AfterUefiBoot, {}},
    {Hook::SettingsSaved, {}},
    {Hook::DefaultsLoaded, {}},
    {Hook::TimeoutLoop, {}},
    {Hook::PasswordModifierKey, {}},
    {Hook::UserDefaultsRestored, {}},
    {Hook::DefaultSetsBuilt, {}},
    {Hook::ChangesDiscarded, {}},
    {Hook::VariableChanged, {}},
    {Hook::BootMenuChoice, {RecordBbsPopupAndBoot}},
    {Hook::BeforeSetupReset, {}},
    {Hook::BeforeBootEntry, {}},
    {Hook::PostScreenReady, {}},
    {Hook::FormsParsed, {ApplyPageFlagOverridesHook}},
    {Hook::TextPostScreen, {}},
    {Hook::LogoDismissed, {}},
    {Hook::SetupStarted, {}},
};

constexpr HookTable kHookTable = {
    .rows = kRows,
    .postPassword = {GatePostPasswordCheck},
    .mapKey = {MapKeyToActionDefault},
    .encodePassword = {ScramblePasswordHook},
    .colorScheme = {GetColorSchemeDefault},
    .loadDefaults = {LoadDefaultsHook},
    .mapMouseEvent = {MapMouseEventToActionDefault},
};

}  // namespace

void BindHooks() { UseHookTable(kHookTable); }

}  // namespace driver
