// Every setup variable is addressed by its position in the variable table. The engine's own come first, so their
// indices are fixed.
#pragma once

#include "forms/tables/records.h"

namespace engine {

using forms::VariableIndex;

inline constexpr VariableIndex kSetupVariable = 0;
inline constexpr VariableIndex kLanguageVariable =
    1;  // A language code; questions see its place in the language table.
inline constexpr VariableIndex kTimeoutVariable = 2;
inline constexpr VariableIndex kUserDefaultsVariable = 3;
inline constexpr VariableIndex kDriverListVariable = 4;  // The entries of the list whose driver is notified.
inline constexpr VariableIndex kPasswordVariable = 5;
inline constexpr VariableIndex kDriveSecurityVariable = 6;
inline constexpr VariableIndex kBootOrderVariable = 7;
inline constexpr VariableIndex kLegacyDevOrderVariable = 8;
inline constexpr VariableIndex kDeleteBootOptionVariable = 9;
inline constexpr VariableIndex kAddBootOptionVariable = 10;
inline constexpr VariableIndex kBootOptionCountVariable = 11;
inline constexpr VariableIndex kBootNowCountVariable = 12;  // Counts each legacy device singly.
inline constexpr VariableIndex kLegacyGroupCountVariable = 13;
inline constexpr VariableIndex kLegacyDeviceCountVariable = 14;  // Of the legacy group that is being edited.
inline constexpr VariableIndex kLegacyGroupVariable = 15;        // Describes the legacy group that is being edited.
inline constexpr VariableIndex kFirstListVariable = 17;
inline constexpr VariableIndex kDynamicPageCountVariable = 18;
inline constexpr VariableIndex kHealthControllerCountVariable = 20;
inline constexpr VariableIndex kDriverOptionCountVariable = 22;
inline constexpr VariableIndex kDriverOrderVariable = 23;
inline constexpr VariableIndex kAddDriverOptionVariable = 24;
inline constexpr VariableIndex kDeleteDriverOptionVariable = 25;
inline constexpr VariableIndex kLastListVariable = 30;
inline constexpr VariableIndex kFirstSecureBootVariable = 47;
inline constexpr VariableIndex kLastSecureBootVariable = 54;

// The varstore id of the variable whose first word tells the board's forms that settings were saved in this run.
inline constexpr uint32_t kSettingsSavedKey = 0xF017;

struct VariableRange {
  VariableIndex first;
  VariableIndex last = first;
};

constexpr bool IsAmong(std::span<const VariableRange> ranges, VariableIndex index) {
  for (const VariableRange& range : ranges) {
    if (index >= range.first && index <= range.last) return true;
  }
  return false;
}

// These only drive the lists of the forms. They describe this boot, and are not settings.
inline constexpr VariableRange kBookkeepingVariables[] = {
    {kDriverListVariable},
    {kDeleteBootOptionVariable, kLegacyGroupVariable},
    {kFirstListVariable, kHealthControllerCountVariable},
    {kDriverOptionCountVariable},
    {kAddDriverOptionVariable, kLastListVariable},
};

// The order lists, whose working copies hold a marker in place of each disabled entry.
constexpr bool IsOrderVariable(VariableIndex index) {
  return index == kBootOrderVariable || index == kLegacyDevOrderVariable || index == kDriverOrderVariable;
}

// The variables whose bytes are not the value that a question sees.
constexpr bool IsConvertedVariable(VariableIndex index) { return index == kLanguageVariable || IsOrderVariable(index); }

}  // namespace engine
